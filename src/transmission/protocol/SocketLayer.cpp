/*
 * Implements the socket layer with POSIX calls but reports in the gateway's numbering. Every
 * failure converts errno through SocketErrors::fromErrno into the per-thread last error and a text
 * naming the Windows-style API. Connects and sends run against one deadline, polled in steps of at
 * most kWaitStepMs so that a Stop callback can end them. A receive can poll once before recv.
 * startUp and cleanUp only report success. The last error persists between calls on the same
 * thread, so callers should read lastError right after the call that failed.
 */
#include "transmission/protocol/SocketLayer.h"

#include "transmission/protocol/SocketErrors.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Per-thread last error in gateway numbering; it stays 0 until a failure records one or
// setLastError sets it.
thread_local int t_lastError = 0;

// Must run while errno still holds the failing call's value, because any later system call may
// overwrite it.
int recordErrno()
{
    t_lastError = SocketErrors::fromErrno(errno);
    return t_lastError;
}

QString errorForm(int code, const char *api)
{
    return QStringLiteral("Windows socket error: %1, on API '%2'")
        .arg(SocketErrors::nameText(code), QString::fromLatin1(api));
}

// The socket is returned even on failure so that the caller can close it. ok stays false, and
// error and text come from the recorded errno.
SocketResult failure(int socket, const char *api)
{
    SocketResult result;
    result.socket = socket;
    result.error = recordErrno();
    result.text = errorForm(result.error, api);
    return result;
}

SocketResult success(int socket, const QString &text)
{
    SocketResult result;
    result.socket = socket;
    result.ok = true;
    result.text = text;
    return result;
}

// Waits until the socket is ready for the events, in steps so that stop is asked at least every
// kWaitStepMs; false with errno ETIMEDOUT when the deadline passed, EINTR when stop ended it.
bool waitReady(int fd, short events, const QDeadlineTimer &deadline, const SocketLayer::Stop &stop)
{
    for (;;) {
        if (stop && stop()) {
            errno = EINTR;
            return false;
        }
        // Each poll waits for the smaller of the time left and kWaitStepMs. For example, with 250
        // ms left the steps are 100, 100 and 50, with a stop check before each.
        const qint64 left = std::max<qint64>(0, deadline.remainingTime());
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<qint64>(left, SocketLayer::kWaitStepMs)));
        if (ready > 0)
            return true;
        // A signal's EINTR is not a failure: the loop checks stop and the deadline and polls
        // again.
        if (ready < 0 && errno != EINTR)
            return false;
        // A poll that returned 0 while time is still left goes round again.
        if (deadline.hasExpired()) {
            errno = ETIMEDOUT;
            return false;
        }
    }
}

// The outcome of a finished non-blocking connect, in errno.
bool connectSucceeded(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    // Once the socket turns writable, SO_ERROR holds the connect's outcome. It is copied into
    // errno so that the failure path records it like any other error.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
        return false;
    errno = error;
    return error == 0;
}

// The connect runs non-blocking so that neither a silent peer nor a stop request can hold it.
bool connectWithin(int fd, const sockaddr_in &address, int waitMs, const SocketLayer::Stop &stop)
{
    // The original flags are kept so that the socket returns to blocking mode afterwards, as open
    // promises.
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // EINPROGRESS is the normal answer of a non-blocking connect. Any other errno means the
    // connect failed at once.
    if (!connected && errno == EINPROGRESS)
        connected = waitReady(fd, POLLOUT, QDeadlineTimer(waitMs), stop) && connectSucceeded(fd);
    // fcntl may change errno, so the connect's errno is saved across the restore for recordErrno.
    const int savedErrno = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = savedErrno;
    return connected;
}

} // namespace

SocketResult SocketLayer::startUp()
{
    // POSIX needs no library start-up; the result only carries the gateway's text.
    return success(-1, QStringLiteral("WSAStartup Ok."));
}

SocketResult SocketLayer::cleanUp()
{
    return success(-1, QStringLiteral("WSACleanup Ok."));
}

SocketResult SocketLayer::open(const QString &address, int port, int waitMs, const Stop &stop)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<quint16>(port));
    // SOCK_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return failure(-1, "WSASocket");
    // Only dotted IPv4 text converts. A bad address fails as EADDRNOTAVAIL on WSAConnect, and the
    // fd is returned for the caller to close.
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr) != 1) {
        errno = EADDRNOTAVAIL;
        return failure(fd, "WSAConnect");
    }
    if (!connectWithin(fd, target, waitMs, stop))
        return failure(fd, "WSAConnect");
    return success(fd, QStringLiteral("WSAConnect Client IP[%1], Port: [%2] Ok.").arg(address, QString::number(port)));
}

SocketResult SocketLayer::close(int &socket)
{
    // An invalid handle gives ok false with error 0 and leaves the last error untouched.
    if (socket == -1) {
        SocketResult result;
        result.text = QStringLiteral("Not a valid Socket");
        return result;
    }
    const int fd = socket;
    // The caller's handle becomes -1 before the close, so even a failed close never leaves it
    // naming a descriptor number that may be reused.
    socket = -1;
    if (::close(fd) != 0)
        return failure(fd, "closesocket");
    return success(fd, QStringLiteral("Close socket Ok."));
}

SocketResult SocketLayer::setNonBlocking(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
        return failure(socket, "ioctlsocket");
    return success(socket, QStringLiteral("ioctlsocket Ok."));
}

SocketResult SocketLayer::setBufferSize(int socket, bool sendBuffer, int bytes)
{
    if (::setsockopt(socket, SOL_SOCKET, sendBuffer ? SO_SNDBUF : SO_RCVBUF, &bytes, sizeof bytes) != 0)
        return failure(socket, "setsockopt");
    return success(socket, QStringLiteral("setsockopt Ok."));
}

int SocketLayer::send(int socket, const char *data, int length, int waitMs, const Stop &stop)
{
    if (socket == -1)
        return -1;
    // One deadline covers the whole send, not each chunk.
    const QDeadlineTimer deadline(waitMs);
    int sent = 0;
    while (sent < length) {
        if (!waitReady(socket, POLLOUT, deadline, stop)) {
            recordErrno();
            break;
        }
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE. MSG_DONTWAIT stops the call from
        // blocking even on a blocking socket, because waiting is waitReady's job.
        const ssize_t count =
            ::send(socket, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN after a ready poll only retries. A real error returns the partial count, or -1
        // when nothing went out.
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            recordErrno();
            return sent > 0 ? sent : -1;
        }
        // A retryable failure adds nothing. For example, length 10 sent as 6 and then 4 ends the
        // loop with 10.
        sent += static_cast<int>(std::max<ssize_t>(count, 0));
    }
    return sent;
}

int SocketLayer::receive(int socket, char *data, int length, int waitMs)
{
    if (socket == -1) {
        errno = ENOTSOCK;
        recordErrno();
        return -1;
    }
    // A negative wait skips the poll, so recv blocks or not as the socket's mode decides.
    if (waitMs >= 0) {
        pollfd entry{socket, POLLIN, 0};
        const int ready = ::poll(&entry, 1, waitMs);
        // A receive that runs out of time reports would-block, as a socket receive time-out does.
        if (ready == 0)
            errno = EWOULDBLOCK;
        // A poll error keeps its own errno; only a time-out is turned into would-block.
        if (ready <= 0) {
            recordErrno();
            return -1;
        }
    }
    // 0 means the peer closed and is not recorded as an error.
    const ssize_t received = ::recv(socket, data, static_cast<size_t>(length), 0);
    if (received < 0)
        recordErrno();
    return static_cast<int>(received);
}

int SocketLayer::lastError()
{
    return t_lastError;
}

void SocketLayer::setLastError(int code)
{
    t_lastError = code;
}
