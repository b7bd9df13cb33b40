/*
 * Starts the gateway executable as a child process on a random loopback base port and waits, with
 * every wait bounded, until the child prints that it is listening. The constructor picks bases in
 * [20000, 60000) and checks that the base and the next two ports can be bound. Only then does it
 * call tryStart, trying up to twenty bases and stopping at the first success. tryStart reuses the
 * one QProcess, so a failed attempt kills and reaps its child before the next attempt starts. The
 * destructor kills a child that is still running and waits up to five seconds for it.
 */
#include "GatewaySimulatorProcess.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace {

constexpr int kAttempts = 20;
constexpr int kReadyWaitMs = 15000;

// Whether the three ports from base on are free on the loopback address right now.
bool portsFree(int base)
{
    // The vector owns the listeners, so all of them close when the function returns, and the ports
    // are free again for the child to bind. The first failed bind returns false at once.
    std::vector<std::unique_ptr<QTcpServer>> servers;
    for (int i = 0; i < 3; ++i) {
        servers.push_back(std::make_unique<QTcpServer>());
        if (!servers.back()->listen(QHostAddress::LocalHost, static_cast<quint16>(base + i)))
            return false;
    }
    return true;
}

} // namespace

GatewaySimulatorProcess::GatewaySimulatorProcess(const QStringList &arguments)
{
    for (int attempt = 0; attempt < kAttempts && !m_started; ++attempt) {
        const int base = QRandomGenerator::global()->bounded(20000, 60000);
        if (portsFree(base))
            m_started = tryStart(arguments, base);
    }
}

GatewaySimulatorProcess::~GatewaySimulatorProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool GatewaySimulatorProcess::tryStart(const QStringList &arguments, int port)
{
    m_process.setProgram(QStringLiteral(MARQUEELINK_GATEWAY_EXE));
    m_process.setArguments(QStringList{QStringLiteral("--port"), QString::number(port)} + arguments);
    m_process.start();
    if (!m_process.waitForStarted(kReadyWaitMs))
        return false;
    const QDeadlineTimer deadline(kReadyWaitMs);
    QByteArray output;
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // The remaining time can reach 0. Clamping it to at least 1 ms keeps the argument
        // positive, because a negative value would make waitForReadyRead wait without limit.
        m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        // Output is accumulated across reads because the "listening on" text may arrive split over
        // two reads.
        output += m_process.readAllStandardOutput();
        if (output.contains("listening on")) {
            m_port = port;
            return true;
        }
    }
    // Reached when the deadline passes or the child exits before announcing readiness. The stderr
    // of each failed attempt is appended to m_errors.
    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}
