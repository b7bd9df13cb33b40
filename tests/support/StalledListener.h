#pragma once

#include <vector>

// A listening socket on loopback whose accept queue is full: the system drops every further
// connection attempt, so a connect to it never completes, as with a hung gateway or a firewall
// that drops packets. Filled with connections that are never accepted.
class StalledListener final
{
public:
    // Listens on the port, or on a free one when port is 0.
    explicit StalledListener(int port = 0);
    ~StalledListener();
    StalledListener(const StalledListener &) = delete;
    StalledListener &operator=(const StalledListener &) = delete;

    int port() const { return m_port; }
    // Whether a fresh connect, tried after filling the queue, stayed unanswered.
    bool stalled() const { return m_stalled; }

private:
    enum class Probe { Completed, Pending, Failed };
    // Starts a connect on a new socket and waits briefly for it.
    Probe probe(int &socket) const;

    int m_listener = -1;
    int m_port = 0;
    bool m_stalled = false;
    std::vector<int> m_fillers;
};
