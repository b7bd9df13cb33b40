/*
 * Wraps one serve process started by a desk. output gathers standard output into m_output on every
 * call, because each read drains the pipe. waitForLine polls that text in 50 ms steps until the
 * text appears, the deadline passes or the process ends. signal sends a POSIX signal to the
 * process id. The destructor kills a process still running and waits up to 10 seconds for it to
 * end.
 */
#include "ServeRun.h"

#include "Desk.h"

#include <QDeadlineTimer>

#include <csignal>

ServeRun::ServeRun(const Desk &desk)
{
    // startServe sets up m_process; its result is what started reports.
    m_started = desk.startServe(m_process);
}

ServeRun::~ServeRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // A bounded wait, so a child that will not die cannot hang the destructor.
        m_process.waitForFinished(10000);
    }
}

QString ServeRun::output()
{
    // Appending keeps earlier output, so contains and count see all of it and not only the latest
    // chunk.
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_output;
}

bool ServeRun::waitForLine(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The text is checked before any wait, so text already gathered returns true at once.
    while (!output().contains(text)) {
        // A process that ended can write no more, so the wait gives up then instead of running to
        // the deadline.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(50);
    }
    return true;
}

bool ServeRun::waitUntilServing(bool postgres)
{
    // A PostgreSQL serve also prints that it listens for change notifications; it is waited for
    // after the start line.
    return waitForLine(QStringLiteral("发送服务已启动"))
        && (!postgres || waitForLine(QStringLiteral("正在监听数据变更通知")));
}

void ServeRun::signal(int number)
{
    // A process that ended has no id: kill(0, ...) would signal the test's own process group.
    const pid_t pid = static_cast<pid_t>(m_process.processId());
    if (pid > 0)
        ::kill(pid, number);
}

bool ServeRun::waitForExit(int timeoutMs)
{
    // Reads what the process wrote before it ended, so later output and count calls include its
    // last lines.
    const bool ended = m_process.waitForFinished(timeoutMs);
    output();
    return ended;
}
