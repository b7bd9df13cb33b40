#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A TCP relay on loopback between processes and a server (PostgreSQL here), which plays the faults
// of a network: freeze() holds every byte, as a partition does that neither side is told of (each
// side's kernel still answers its peer, the relay's own sockets stay open); drop() throws every
// byte away; reset() ends every link with a reset on both sides, as a router's or a firewall's
// reset does. New links are accepted only while the relay forwards. Runs on a thread of its own;
// every wait is bounded.
class LinkProxy final
{
public:
    explicit LinkProxy(int serverPort);
    ~LinkProxy();
    LinkProxy(const LinkProxy &) = delete;
    LinkProxy &operator=(const LinkProxy &) = delete;

    bool listening() const { return m_listener >= 0; }
    int port() const { return m_port; }
    // The server's address with the port replaced by the relay's.
    std::string relayedUrl(const std::string &serverUrl) const;

    void forward() { m_mode = Mode::Forward; }
    void freeze() { m_mode = Mode::Freeze; }
    void drop() { m_mode = Mode::Drop; }
    // Ends every current link with a reset; new links are then forwarded.
    void reset();
    int linkCount() const { return m_links.load(); }

private:
    enum class Mode { Forward, Freeze, Drop };
    struct Link;

    void run();
    void accept(std::vector<Link> &links) const;
    static bool move(int from, int to, std::string &pending, bool discard);

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<Mode> m_mode{Mode::Forward};
    std::atomic<bool> m_resetWanted{false};
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_links{0};
    std::thread m_thread;
};
