#pragma once

#include <QString>

// The outcome of one socket-layer operation: the socket concerned, success, the error code in the
// gateway's numbering and the success or error text.
struct SocketResult final
{
    int socket = -1;
    bool ok = false;
    int error = 0;
    QString text;
};
