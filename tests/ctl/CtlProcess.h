#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One finished run of marqueelinkctl.
struct CtlOutcome
{
    int status = -1;
    QString out;
    QString err;
};

// Runs marqueelinkctl in a working directory with the test's environment plus extra variables;
// standard input is an empty pipe, never a terminal. Every wait is bounded.
class CtlProcess final
{
public:
    explicit CtlProcess(QString workingDirectory);

    void setVariable(const QString &name, const QString &value) { m_environment.insert(name, value); }
    void removeVariable(const QString &name) { m_environment.remove(name); }
    CtlOutcome run(const QStringList &arguments) const;
    // Starts a run without waiting for its end, for a test that stops it; false when it did not start.
    bool start(QProcess &process, const QStringList &arguments) const;
    // The same through bash running line, in which "$0" is marqueelinkctl and "$@" the arguments.
    bool startInShell(QProcess &process, const QString &line, const QStringList &arguments) const;

private:
    bool startProgram(QProcess &process, const QString &program, const QStringList &arguments) const;

    QString m_workingDirectory;
    QProcessEnvironment m_environment;
};
