#pragma once

#include <QString>

// Socket error codes in the numbering the gateway texts use (10035 would block, 10061 refused, ...),
// their names, and the mapping from the platform's errno values.
namespace SocketErrors {

inline constexpr int kWouldBlock = 10035;
inline constexpr int kInProgress = 10036;
inline constexpr int kTimedOut = 10060;
inline constexpr int kConnRefused = 10061;

// The code for an errno value; unknown values pass through unchanged.
int fromErrno(int errnoValue);
// The name of a code ("WouldBlock", "ConnRefused"), empty when the code has none.
QString name(int code);
// "Error: [code] - [name]".
QString nameText(int code);
// The cause of a failed connection or exchange in the operator's words, with the code:
// "网关拒绝连接，端口上没有服务（10061）".
QString words(int code);
// The platform's message for a code, without trailing blanks, control characters and full stops.
QString systemText(int code);

} // namespace SocketErrors
