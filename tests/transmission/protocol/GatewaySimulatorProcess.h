#pragma once

#include <QProcess>
#include <QStringList>

// Runs marqueelink-gateway for one test on a free base port of the loopback address and stops it
// at the end. Every wait is bounded.
class GatewaySimulatorProcess final
{
public:
    // Starts the simulator with the extra arguments; started() tells whether it became ready.
    explicit GatewaySimulatorProcess(const QStringList &arguments = {});
    ~GatewaySimulatorProcess();
    GatewaySimulatorProcess(const GatewaySimulatorProcess &) = delete;
    GatewaySimulatorProcess &operator=(const GatewaySimulatorProcess &) = delete;

    bool started() const { return m_started; }
    int port() const { return m_port; }
    QString errorOutput() const { return m_errors; }

private:
    bool tryStart(const QStringList &arguments, int port);

    QProcess m_process;
    int m_port = 0;
    bool m_started = false;
    QString m_errors;
};
