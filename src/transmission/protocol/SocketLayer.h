#pragma once

#include "transmission/protocol/SocketResult.h"

#include <QString>

// The gateway client's socket layer: IPv4 stream sockets on POSIX with results, texts and error
// codes in the gateway's numbering. The last error is kept per thread, as the platform keeps it.
class SocketLayer final
{
public:
    static SocketResult startUp();
    static SocketResult cleanUp();
    // Connects to a dotted IPv4 address (no name lookup). A connect wait above 0 ms bounds the
    // connect; 0 leaves it to the system.
    static SocketResult open(const QString &address, int port, int connectWaitMs = 0);
    // Closes the socket and sets it to -1.
    static SocketResult close(int &socket);
    static SocketResult setNonBlocking(int socket);
    static SocketResult setBufferSize(int socket, bool sendBuffer, int bytes);
    // Sends once; the count sent, or -1 without sending when the socket is -1.
    static int send(int socket, const char *data, int length);
    // Receives up to length bytes; 0 when the peer closed, -1 on error. A wait of 0 ms or more
    // bounds the wait for data on a blocking socket (a timed-out receive fails with WouldBlock).
    static int receive(int socket, char *data, int length, int waitMs = -1);

    static int lastError();
    static void setLastError(int code);
};
