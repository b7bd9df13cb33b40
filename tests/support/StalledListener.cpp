/*
 * Makes a loopback port on which a new connect hangs instead of completing or being refused. It
 * listens with backlog 0 and never accepts. It then fills the queue with connecting sockets until
 * one no longer completes within the probe time. m_stalled is true only when a probe timed out. A
 * failed probe, or 16 fillers that all completed, leaves it false. The filler sockets stay open
 * until the destructor, which keeps the queue full.
 */
#include "StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Caps the fillers, so a system that keeps accepting connects cannot loop forever.
constexpr int kMaxFillers = 16;
// A connect on loopback completes at once when the queue has room.
constexpr int kProbeMs = 300;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    return address;
}

} // namespace

StalledListener::StalledListener(int port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 takes a free port, which getsockname reads back into m_port.
    sockaddr_in address = loopback(port);
    socklen_t size = sizeof address;
    // Backlog 0: the queue holds a single connection.
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    for (int i = 0; i < kMaxFillers; ++i) {
        int socket = -1;
        const Probe result = probe(socket);
        if (result != Probe::Completed) {
            ::close(socket);
            // The probe socket is closed either way; only a timed-out connect marks the port as
            // stalled.
            m_stalled = result == Probe::Pending;
            return;
        }
        m_fillers.push_back(socket);
    }
}

StalledListener::~StalledListener()
{
    for (int socket : m_fillers)
        ::close(socket);
    if (m_listener >= 0)
        ::close(m_listener);
}

StalledListener::Probe StalledListener::probe(int &socket) const
{
    // Non-blocking, so connect returns at once with a pending state instead of waiting.
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in address = loopback(m_port);
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return Probe::Completed;
    pollfd entry{socket, POLLOUT, 0};
    // A poll result of 0 means the connect neither completed nor failed within kProbeMs.
    if (::poll(&entry, 1, kProbeMs) == 0)
        return Probe::Pending;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the non-blocking connect; 0 means it completed.
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? Probe::Completed
                                                                                        : Probe::Failed;
}
