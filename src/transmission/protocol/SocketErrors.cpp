/*
 * Translates socket errors between the platform's errno values and WSA-style codes in the 10000
 * range, and turns a code into text. fromErrno maps an errno to its code, and toErrno maps a code
 * back so that strerror can describe it. name and nameText give a code's fixed name, while words
 * prefers a short Chinese cause and falls back to the system message, always with the code
 * appended.
 */
#include "transmission/protocol/SocketErrors.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace SocketErrors {

namespace {

struct ErrnoCode
{
    int errnoValue;
    int code;
};

// Lookups take the first matching entry in table order. EPIPE also maps to 10054, so
// toErrno(10054) gives ECONNRESET, which comes earlier. Where a platform gives two errno names the
// same value, for example EWOULDBLOCK and EAGAIN on Linux, they share one entry.
constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},         {EBADF, 10009},        {EACCES, 10013},          {EFAULT, 10014},
    {EINVAL, 10022},        {EMFILE, 10024},       {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},
    {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
    {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},     {ENETRESET, 10052},
    {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {ENOBUFS, 10055},         {EISCONN, 10056},
    {ENOTCONN, 10057},      {ESHUTDOWN, 10058},    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},  {ELOOP, 10062},        {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},  {ENOTEMPTY, 10066},    {EUSERS, 10068},          {EDQUOT, 10069},
    {ESTALE, 10070},        {EREMOTE, 10071},      {EPIPE, 10054},
};

const std::unordered_map<int, const char *> &names()
{
    // Keyed by code and built once, on the first call. Some codes, such as 10067 and 10091 upward,
    // have a name but no errno entry.
    static const std::unordered_map<int, const char *> table = {
        {10004, "WSAEintr"},
        {10009, "WSAEbadf"},
        {10013, "WSAEacces"},
        {10014, "WSAEfault"},
        {10022, "WSAEinval"},
        {10024, "WSAEmfile"},
        {10035, "WouldBlock"},
        {10036, "InProgress"},
        {10037, "Already"},
        {10038, "NotSock"},
        {10039, "DestAddrReq"},
        {10040, "MsgSize"},
        {10041, "ProtoType"},
        {10042, "NoProtoOpt"},
        {10043, "ProtoNoSupport"},
        {10044, "SocktNoSupport"},
        {10045, "OpNotSupp"},
        {10046, "PFNoSupport"},
        {10047, "AFNoSupport"},
        {10048, "AddrInUse"},
        {10049, "AddrNotAvail"},
        {10050, "NetDown"},
        {10051, "NetUnreach"},
        {10052, "NetReset"},
        {10053, "ConnAborted"},
        {10054, "ConnReset"},
        {10055, "NoBuffs"},
        {10056, "IsConn"},
        {10057, "NotConn"},
        {10058, "ShutDown"},
        {10059, "TooManyRefs"},
        {10060, "TimedOut"},
        {10061, "ConnRefused"},
        {10062, "Loop"},
        {10063, "NameNotLong"},
        {10064, "HostDown"},
        {10065, "HostUnreach"},
        {10066, "NotEmpty"},
        {10067, "Proclim"},
        {10068, "Users"},
        {10069, "DQuot"},
        {10070, "Stale"},
        {10071, "Remote"},
        {10091, "SysNotReady"},
        {10092, "VerNotSupported"},
        {10093, "NotInitialised"},
        {11001, "Host Not Found"},
        {11002, "Host not found - try again"},
        {11003, "Unrecoverable error"},
        {11004, "Valid name but no data"},
    };
    return table;
}

int toErrno(int code)
{
    // A code with no entry is returned unchanged, so a plain errno passed in reaches strerror as
    // itself.
    for (const ErrnoCode &entry : kErrnoCodes) {
        if (entry.code == code)
            return entry.errnoValue;
    }
    return code;
}

} // namespace

int fromErrno(int errnoValue)
{
    // An errno with no entry passes through unchanged, so the caller gets the raw errno number
    // where no code exists.
    for (const ErrnoCode &entry : kErrnoCodes) {
        if (entry.errnoValue == errnoValue)
            return entry.code;
    }
    return errnoValue;
}

QString name(int code)
{
    const auto found = names().find(code);
    // An unknown code gives an empty name, so nameText(12345) reads "Error: [12345] - []".
    return found == names().end() ? QString() : QString::fromLatin1(found->second);
}

QString nameText(int code)
{
    return QStringLiteral("Error: [%1] - [%2]").arg(code).arg(name(code));
}

QString systemText(int code)
{
    QString text = QString::fromLocal8Bit(std::strerror(toErrno(code)));
    // Trailing whitespace, control characters and full stops are stripped, so a message ending in
    // ". " loses both characters. The result is then cut to 255 characters.
    while (!text.isEmpty() && (text.back().isSpace() || text.back() < QChar(32) || text.back() == u'.'))
        text.chop(1);
    return text.left(255);
}

QString words(int code)
{
    static const std::unordered_map<int, const char *> causes = {
        {10035, "网关没有应答"},           {10049, "网关地址无效"},
        {10050, "本机网络已断开"},         {10051, "网络不可达"},
        {10053, "连接被本机中止"},         {10054, "连接被网关断开"},
        {10060, "连接超时，网关没有响应"}, {10061, "网关拒绝连接，端口上没有服务"},
        {10064, "网关主机已关闭"},         {10065, "无法到达网关主机"},
    };
    const auto cause = causes.find(code);
    // A listed code gets its Chinese cause, so 10061 gives "网关拒绝连接，端口上没有服务（10061）". Any other code
    // falls back to the system message of its errno, followed by the code.
    const QString text = cause == causes.end() ? systemText(code) : QString::fromUtf8(cause->second);
    return QStringLiteral("%1（%2）").arg(text).arg(code);
}

} // namespace SocketErrors
