/*
 * Keeps a process-wide restart flag, atomic so any thread can set or read it. On request, it
 * re-executes the running binary through /proc/self/exe with the given argument vector.
 */
#include "app/ConsoleRestart.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace ConsoleRestart {

namespace {

std::atomic<bool> g_requested{false};

} // namespace

void request()
{
    g_requested = true;
}

bool requested()
{
    return g_requested;
}

void clear()
{
    g_requested = false;
}

void replaceProcess(char **argv)
{
    ::execv("/proc/self/exe", argv);
    std::fprintf(stderr, "重新启动失败（%s），请再次启动程序。\n", std::strerror(errno));
}

} // namespace ConsoleRestart
