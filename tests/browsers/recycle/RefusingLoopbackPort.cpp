/*
 * Binds a TCP socket to a free loopback port chosen by the system and never listens on it, so
 * connections to that port are refused. The socket stays open until the destructor closes it,
 * which keeps the port reserved for the object's lifetime.
 */
#include "RefusingLoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

RefusingLoopbackPort::RefusingLoopbackPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 in the zeroed address lets bind pick a free port; getsockname then reads back which
    // port it was.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // A socket that opened but could not bind or be read back is closed before the throw, so
        // it does not leak.
        if (m_socket >= 0)
            ::close(m_socket);
        throw std::runtime_error("no loopback port to bind");
    }
    m_port = ntohs(address.sin_port);
}

RefusingLoopbackPort::~RefusingLoopbackPort()
{
    ::close(m_socket);
}

QString RefusingLoopbackPort::postgresUrl() const
{
    return QStringLiteral("postgresql://marqueelink@127.0.0.1:%1/postgres").arg(m_port);
}
