/*
 * Runs marqueelinkctl, or bash wrapping it, as a child process with a fixed working directory and
 * an environment captured from the test process. Every start goes through startProgram. run adds a
 * bounded wait and collects the exit code and output.
 */
#include "CtlProcess.h"

#include <QProcess>

CtlProcess::CtlProcess(QString workingDirectory)
    : m_workingDirectory(std::move(workingDirectory))
    , m_environment(QProcessEnvironment::systemEnvironment())
{
}

bool CtlProcess::start(QProcess &process, const QStringList &arguments) const
{
    // MARQUEELINKCTL_EXE is a macro that gives the program's path at compile time.
    return startProgram(process, QStringLiteral(MARQUEELINKCTL_EXE), arguments);
}

bool CtlProcess::startInShell(QProcess &process, const QString &line, const QStringList &arguments) const
{
    // After the -c line, the next word becomes "$0", so the line can call the program as "$0"
    // "$@".
    return startProgram(process, QStringLiteral("bash"),
                        QStringList{QStringLiteral("-c"), line, QStringLiteral(MARQUEELINKCTL_EXE)} + arguments);
}

bool CtlProcess::startProgram(QProcess &process, const QString &program, const QStringList &arguments) const
{
    process.setProcessEnvironment(m_environment);
    process.setWorkingDirectory(m_workingDirectory);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    // Closing standard input gives the child end-of-file at once, so a prompt cannot wait for
    // input.
    process.closeWriteChannel();
    return true;
}

CtlOutcome CtlProcess::run(const QStringList &arguments) const
{
    QProcess process;
    CtlOutcome outcome;
    // A failed start or a timeout returns status -1 with empty output.
    if (!start(process, arguments))
        return outcome;
    if (!process.waitForFinished(60000)) {
        // A run that hangs is killed, so it cannot outlive the test.
        process.kill();
        process.waitForFinished(5000);
        return outcome;
    }
    // A crash also counts as -1, so it never looks like a real exit code.
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}
