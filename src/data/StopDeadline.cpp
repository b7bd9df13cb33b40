/*
 * Runs the stop deadline on its own thread, which a pipe wakes: the signal handler or the
 * destructor writes one byte to it. run() then waits on a condition variable for m_done, which
 * only the destructor sets, first through the save time and then up to the hard limit.
 */
#include "data/StopDeadline.h"

#include "common/AppError.h"
#include "data/ConnectionWatch.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler's way to the deadline's thread: one byte starts the deadline, a second one from the
// destructor (or a second signal) is never read.
std::array<int, 2> g_pipe{-1, -1};

} // namespace

StopDeadline::StopDeadline(std::function<void()> lastWords)
    : m_lastWords(std::move(lastWords))
{
    // O_CLOEXEC keeps the pipe out of child processes; g_pipe is global so that the static
    // startFromSignal can reach it without the instance.
    if (::pipe2(g_pipe.data(), O_CLOEXEC) != 0)
        throw AppError(QStringLiteral("无法安装退出信号处理"));
    m_thread = std::thread([this] { run(); });
}

StopDeadline::~StopDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_all();
    // This byte wakes run() if it still blocks in read; run() then finds m_done set at its first
    // wait and returns, so join() cannot hang.
    const unsigned char wake = 0;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &wake, 1);
    m_thread.join();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe = {-1, -1};
}

void StopDeadline::startFromSignal()
{
    // write may change errno, which the interrupted code could be about to read, so errno is
    // restored.
    const int saved = errno;
    const unsigned char start = 1;
    // Before the pipe exists, or after the destructor has reset it, the call writes nothing.
    if (g_pipe[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &start, 1);
    }
    errno = saved;
}

void StopDeadline::run()
{
    unsigned char byte = 0;
    // Any byte starts the deadline, and so does a read that fails for any reason other than
    // interruption.
    while (::read(g_pipe[0], &byte, 1) < 0 && errno == EINTR) {}
    const auto started = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    if (m_finished.wait_until(lock, started + kSaveTime, [this] { return m_done; }))
        return;
    lock.unlock();
    // A count above zero means a connection was still running at kSaveTime and was cut.
    m_cut = ConnectionWatch::stopAll(kCancelTime) > 0;
    lock.lock();
    if (m_finished.wait_until(lock, started + kHardLimit, [this] { return m_done; }))
        return;
    auto said = std::make_shared<std::atomic<bool>>(false);
    std::thread([this, said] {
        if (m_lastWords)
            m_lastWords();
        *said = true;
        m_finished.notify_all();
    }).detach();
    m_finished.wait_for(lock, kLastWordsTime, [&said] { return said->load(); });
    // _Exit ends the process at once, without destructors or atexit handlers, whether or not the
    // last words finished.
    std::_Exit(kExitStatus);
}
