#pragma once

#include <QProcess>
#include <QString>

class Desk;

// A running "marqueelinkctl serve" of a desk whose standard output is gathered as it comes; killed
// at the end if still running. Every wait is bounded.
class ServeRun final
{
public:
    explicit ServeRun(const Desk &desk);
    ~ServeRun();
    ServeRun(const ServeRun &) = delete;
    ServeRun &operator=(const ServeRun &) = delete;

    bool started() const { return m_started; }
    // Standard output so far.
    QString output();
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }
    bool waitForLine(const QString &text, int timeoutMs = 30000);
    // Once listening (PostgreSQL) or polling (SQLite), new rows reach it.
    bool waitUntilServing(bool postgres);
    // Signals the process while it runs.
    void signal(int number);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    bool waitForExit(int timeoutMs);
    int exitCode() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }
    int count(const QString &text) { return int(output().count(text)); }

private:
    QProcess m_process;
    QString m_output;
    bool m_started = false;
};
