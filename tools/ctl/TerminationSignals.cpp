/*
 * Routes SIGTERM, SIGINT and SIGHUP into the Qt event loop through a self-pipe. The handler only
 * writes the signal number into the pipe, plus a shutdown store and StopDeadline call for the
 * first two. A QSocketNotifier on the read end then calls readSignal, which emits the signals. The
 * pipe and shutdown flag are globals because a signal handler cannot reach the object.
 */
#include "TerminationSignals.h"

#include "common/AppError.h"
#include "common/ProcessState.h"
#include "data/StopDeadline.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe from the handler to the event loop; only a write and an atomic store happen in the handler.
std::array<int, 2> g_pipe{-1, -1};
std::atomic<bool> *g_shutdown = nullptr;

extern "C" void onSignal(int signalNumber)
{
    // write can change errno, and the interrupted code may still be reading errno, so it is put
    // back before returning.
    const int saved = errno;
    // SIGHUP is only forwarded; it neither raises the shutdown flag nor starts the deadline.
    if (signalNumber != SIGHUP) {
        g_shutdown->store(true);
        StopDeadline::startFromSignal();
    }
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // The pipe is non-blocking, so a full pipe drops the byte instead of blocking inside the
    // handler.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

} // namespace

TerminationSignals::TerminationSignals()
{
    // O_CLOEXEC keeps the pipe out of child processes.
    if (::pipe2(g_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        throw AppError(QStringLiteral("无法安装退出信号处理"));
    g_shutdown = &ProcessState::instance().shutdown;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action
    {
    };
    // Handlers go back to default before the pipe closes, so a late signal cannot write to a
    // closed or reused descriptor.
    action.sa_handler = SIG_DFL;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe = {-1, -1};
}

void TerminationSignals::readSignal()
{
    unsigned char number = 0;
    // This reads until the non-blocking pipe is empty, so several signals that arrive before the
    // loop runs are each delivered.
    while (::read(g_pipe[0], &number, 1) == 1) {
        if (number == SIGHUP)
            emit hangup();
        else
            emit received(number);
    }
}
