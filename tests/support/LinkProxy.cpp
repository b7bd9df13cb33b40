/*
 * Relays TCP between loopback clients and a server port on one background thread, and can hold,
 * discard or reset traffic. The test thread changes only the atomic mode and flags. The thread
 * reads them once per poll round and owns every socket, so resets and closes happen only there.
 * Each Link buffers at most one read per direction until it has been written, which passes
 * backpressure through the relay. The destructor sets m_ending and joins, so it returns within
 * about one poll period.
 */
#include "LinkProxy.h"

#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The poll timeout bounds how long a mode change, a reset or the end waits to be noticed.
constexpr int kPollMs = 20;
// The size of one read, and so the most that one direction of a link buffers.
constexpr std::size_t kChunk = 64 * 1024;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void setNonBlocking(int socket)
{
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
}

// A close that sends a reset instead of an orderly end.
void closeWithReset(int socket)
{
    // Linger on with a zero timeout makes close send a reset and drop unsent data.
    const linger abort{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(socket);
}

} // namespace

// One relayed connection: the bytes read from one side and not yet written to the other.
struct LinkProxy::Link
{
    int client = -1;
    int server = -1;
    std::string toServer;
    std::string toClient;
};

LinkProxy::LinkProxy(int serverPort)
    : m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(m_listener);
        // listening() reports false from here on, and no thread is started.
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    setNonBlocking(m_listener);
    // The thread starts last, after the listener and m_port are ready.
    m_thread = std::thread([this] { run(); });
}

LinkProxy::~LinkProxy()
{
    m_ending = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

std::string LinkProxy::relayedUrl(const std::string &serverUrl) const
{
    return serverUrl.substr(0, serverUrl.rfind(':') + 1) + std::to_string(m_port)
        + serverUrl.substr(serverUrl.find('/', serverUrl.rfind(':')));
}

void LinkProxy::reset()
{
    m_resetWanted = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits for run to clear the flag, and gives up after five seconds.
    while (m_resetWanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}

void LinkProxy::accept(std::vector<Link> &links) const
{
    for (;;) {
        // The listener is non-blocking, so this drains every queued connection and returns once
        // the queue is empty.
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(m_serverPort);
        // A blocking connect to the server. If it fails, the client is reset, so it sees a refused
        // link rather than a silent one.
        if (::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(server);
            closeWithReset(client);
            continue;
        }
        // The socket is set non-blocking only after the connect, so the connect itself completes
        // before the link is used.
        setNonBlocking(server);
        links.push_back({client, server, {}, {}});
    }
}

// Reads what the source has when nothing waits for the destination, and writes what waits; false
// once either side ended or failed.
bool LinkProxy::move(int from, int to, std::string &pending, bool discard)
{
    // Reads only when nothing is still waiting, so a slow destination stops further reads from its
    // source.
    if (pending.empty()) {
        char buffer[kChunk];
        const ssize_t read = ::recv(from, buffer, sizeof buffer, 0);
        if (read == 0)
            return false;
        if (read < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        // In drop mode the bytes are still read, so the sender is not held back, but then thrown
        // away.
        if (!discard)
            pending.assign(buffer, static_cast<std::size_t>(read));
    }
    if (pending.empty())
        return true;
    const ssize_t written = ::send(to, pending.data(), pending.size(), MSG_NOSIGNAL);
    if (written < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    // A partial send keeps the unsent tail for the next round.
    pending.erase(0, static_cast<std::size_t>(written));
    return true;
}

void LinkProxy::run()
{
    std::vector<Link> links;
    while (!m_ending) {
        // Handled here because only this thread touches the sockets.
        if (m_resetWanted) {
            for (Link &link : links) {
                closeWithReset(link.client);
                closeWithReset(link.server);
            }
            links.clear();
            m_mode = Mode::Forward;
            m_resetWanted = false;
        }
        // Read once per round, so the poll set and the actions after it agree on one mode.
        const Mode mode = m_mode;
        std::vector<pollfd> watched;
        // The listener is watched only while forwarding; in the other modes new connections wait
        // in its backlog.
        if (mode == Mode::Forward)
            watched.push_back({m_listener, POLLIN, 0});
        // When frozen, no link socket is watched, so poll only sleeps and nothing is read or
        // written.
        if (mode != Mode::Freeze)
            for (const Link &link : links) {
                watched.push_back({link.client, static_cast<short>(POLLIN | (link.toClient.empty() ? 0 : POLLOUT)), 0});
                watched.push_back({link.server, static_cast<short>(POLLIN | (link.toServer.empty() ? 0 : POLLOUT)), 0});
            }
        ::poll(watched.data(), watched.size(), kPollMs);
        if (mode == Mode::Freeze)
            continue;
        if (mode == Mode::Forward)
            accept(links);
        const bool discard = mode == Mode::Drop;
        for (auto link = links.begin(); link != links.end();) {
            // The && short-circuits: once the client side has ended, the server-to-client
            // direction is not moved before the link is closed.
            const bool open = move(link->client, link->server, link->toServer, discard)
                && move(link->server, link->client, link->toClient, discard);
            if (open) {
                ++link;
                continue;
            }
            ::close(link->client);
            ::close(link->server);
            link = links.erase(link);
        }
        // Published for linkCount on other threads.
        m_links = static_cast<int>(links.size());
    }
    for (Link &link : links) {
        ::close(link.client);
        ::close(link.server);
    }
}
