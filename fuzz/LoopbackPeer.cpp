#include "LoopbackPeer.h"

#include "FuzzCheck.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackPeer::LoopbackPeer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool listening = m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) == 0
        && ::listen(m_listener, 4) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    fuzzRequire(listening, "a loopback port can be opened");
    m_port = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer()
{
    finish();
    ::close(m_listener);
}

void LoopbackPeer::script(const QByteArray &reply)
{
    m_reply = reply;
    m_written.clear();
    m_armed = true;
}

void LoopbackPeer::pause(int, const Stop &)
{
    if (m_armed)
        answer();
}

void LoopbackPeer::answer()
{
    m_armed = false;
    m_connection = ::accept(m_listener, nullptr, nullptr);
    fuzzRequire(m_connection >= 0, "the client's connection is waiting");
    ::fcntl(m_connection, F_SETFL, ::fcntl(m_connection, F_GETFL) | O_NONBLOCK);
    // What the client sent (the question or the frame) is not examined.
    char drained[8192];
    while (::recv(m_connection, drained, sizeof drained, 0) > 0) {}
    const ssize_t sent =
        m_reply.isEmpty() ? 0 : ::send(m_connection, m_reply.constData(), size_t(m_reply.size()), MSG_NOSIGNAL);
    m_written = m_reply.left(sent > 0 ? sent : 0);
    // On loopback the bytes and the end reach the client's side before send and shutdown return.
    ::shutdown(m_connection, SHUT_WR);
}

void LoopbackPeer::finish()
{
    if (m_connection < 0)
        return;
    // Reset rather than closed in order, so that a million exchanges leave no connections waiting.
    const linger abort{1, 0};
    ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(m_connection);
    m_connection = -1;
}
