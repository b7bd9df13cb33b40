#pragma once

#include "transmission/protocol/SocketResult.h"

#include <QString>

#include <functional>

// The gateway client's socket layer: IPv4 stream sockets on POSIX with results, texts and error
// codes in the gateway's numbering. The last error is kept per thread, as the platform keeps it.
class SocketLayer final
{
public:
    // Asked at every step of a wait; true ends the wait with WSAEintr.
    using Stop = std::function<bool()>;

    static constexpr int kWaitStepMs = 100;

    static SocketResult startUp();
    static SocketResult cleanUp();
    // Connects to a dotted IPv4 address (no name lookup) without waiting longer than waitMs: a peer
    // that never completes the connect fails with TimedOut. The socket is blocking afterwards.
    static SocketResult open(const QString &address, int port, int waitMs, const Stop &stop);
    // Closes the socket and sets it to -1.
    static SocketResult close(int &socket);
    static SocketResult setNonBlocking(int socket);
    static SocketResult setBufferSize(int socket, bool sendBuffer, int bytes);
    // Sends the bytes, waiting at most waitMs in all for room to send them; the count sent, less than
    // length when the wait ran out (TimedOut) or stop ended it, and -1 when nothing could be sent
    // because of an error or because the socket is -1.
    static int send(int socket, const char *data, int length, int waitMs, const Stop &stop);
    // Receives up to length bytes; 0 when the peer closed, -1 on error. A wait of 0 ms or more
    // bounds the wait for data on a blocking socket (a timed-out receive fails with WouldBlock).
    static int receive(int socket, char *data, int length, int waitMs = -1);

    static int lastError();
    static void setLastError(int code);
};
