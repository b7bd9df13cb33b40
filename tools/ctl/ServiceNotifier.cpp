/*
 * Speaks the service manager's notification protocol: plain text datagrams sent over the Unix
 * socket named in NOTIFY_SOCKET. The constructor opens the socket only for a usable address, and
 * send() does nothing without a socket. startWatchdog() sends one ping at once, then repeats it
 * from a QTimer at half the interval the manager asked for, provided that request names this
 * process.
 */
#include "ServiceNotifier.h"

#include <QtGlobal>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

ServiceNotifier::ServiceNotifier()
{
    m_address = qgetenv("NOTIFY_SOCKET");
    // A path, or an abstract name written with a leading '@'; nothing else is spoken here.
    if (m_address.isEmpty() || (m_address[0] != '/' && m_address[0] != '@')
        || m_address.size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path)))
        return;
    m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { send("WATCHDOG=1"); });
}

ServiceNotifier::~ServiceNotifier()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

std::optional<std::chrono::microseconds> ServiceNotifier::watchdogInterval()
{
    bool ok = false;
    const qulonglong usec = qEnvironmentVariable("WATCHDOG_USEC").toULongLong(&ok);
    if (!ok || usec == 0)
        return std::nullopt;
    const QString pid = qEnvironmentVariable("WATCHDOG_PID");
    // An empty WATCHDOG_PID is accepted; a different pid means the watchdog is meant for another
    // process.
    if (!pid.isEmpty() && pid.toLongLong() != static_cast<qlonglong>(::getpid()))
        return std::nullopt;
    return std::chrono::microseconds(usec);
}

void ServiceNotifier::startWatchdog()
{
    const std::optional<std::chrono::microseconds> interval = watchdogInterval();
    if (m_socket < 0 || !interval)
        return;
    send("WATCHDOG=1");
    // Pinging at half the interval leaves slack for one late ping, with a floor of 1 ms; for
    // example, WATCHDOG_USEC=30000000 gives a ping every 15000 ms.
    m_watchdog.start(
        std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(*interval / 2)));
}

void ServiceNotifier::send(const QByteArray &message)
{
    if (m_socket < 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_address.constData(), static_cast<std::size_t>(m_address.size()));
    // A leading '@' becomes a NUL byte, which selects the abstract namespace. The length counts
    // the name's bytes with no terminator, so "@x" gives offsetof plus 2.
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0';
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + static_cast<std::size_t>(m_address.size()));
    // A lost datagram is a missed ping; the next one follows at the next interval.
    ::sendto(m_socket, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr *>(&address), length);
}
