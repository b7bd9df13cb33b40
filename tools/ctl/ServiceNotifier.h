#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

// What serve tells the service manager that started it (systemd, Type=notify): that it is ready,
// that its event loop is alive (the watchdog), that it is stopping. The datagram protocol of
// NOTIFY_SOCKET spoken directly; without that variable every call does nothing.
class ServiceNotifier final : public QObject
{
    Q_OBJECT

public:
    ServiceNotifier();
    ~ServiceNotifier() override;
    ServiceNotifier(const ServiceNotifier &) = delete;
    ServiceNotifier &operator=(const ServiceNotifier &) = delete;

    void ready() { send("READY=1"); }
    void stopping() { send("STOPPING=1"); }
    // Pings the watchdog from the event loop this object lives on at half the interval the
    // manager asked for (WATCHDOG_USEC, for this process when WATCHDOG_PID names it): a loop that
    // hangs stops the pings and the manager restarts the service.
    void startWatchdog();

    // The watchdog interval the environment asks of this process; none when it asks none.
    static std::optional<std::chrono::microseconds> watchdogInterval();

private:
    void send(const QByteArray &message);

    int m_socket = -1;
    QByteArray m_address;
    QTimer m_watchdog;
};
