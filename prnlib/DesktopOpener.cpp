#include "DesktopOpener.h"

#include "LastError.h"
#include "vellum.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellum {

namespace {

constexpr const char *kOpener = "xdg-open";
constexpr const char *kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool isExecutableFile(const char *path)
{
    struct stat status
    {
    };
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

// Looks the opener up on PATH in the calling process, so that the children only call what is safe
// after fork in a threaded host. Only absolute entries count: an empty or relative one would run
// whatever stands in the host's current folder.
bool findOpener(char (&path)[PATH_MAX])
{
    const char *searchPath = std::getenv("PATH");
    if (searchPath == nullptr)
        searchPath = kDefaultSearchPath;
    for (const char *entry = searchPath;; ++entry) {
        const char *end = std::strchr(entry, ':');
        const auto length =
            static_cast<int>(end == nullptr ? std::strlen(entry) : static_cast<std::size_t>(end - entry));
        if (length > 0 && entry[0] == '/') {
            const int written = std::snprintf(path, sizeof path, "%.*s/%s", length, entry, kOpener);
            if (written > 0 && static_cast<std::size_t>(written) < sizeof path && isExecutableFile(path))
                return true;
        }
        if (end == nullptr)
            return false;
        entry = end;
    }
}

// Runs in the grandchild: detached from the host's session and signal mask, without its
// descriptors.
[[noreturn]] void execOpener(const char *opener, char *const arguments[])
{
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    close_range(3, ~0U, 0);
    execv(opener, arguments);
    _exit(127);
}

// Forks twice, so that the opener is adopted by init and never left as a zombie of the host,
// while only the short-lived middle child is waited for.
bool startDetached(const char *opener, char *const arguments[])
{
    const pid_t child = fork();
    if (child < 0)
        return LastError::fail(VELLUM_E_SPAWN, "cannot start %s: %s", kOpener, std::strerror(errno));
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0)
            execOpener(opener, arguments);
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // ECHILD: the host ignores SIGCHLD or reaps every child itself, so the middle child is gone.
    if (waited < 0 && errno == ECHILD)
        return true;
    if (waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    return LastError::fail(VELLUM_E_SPAWN, "cannot start %s", kOpener);
}

} // namespace

bool DesktopOpener::open(const char *file) noexcept
{
    if (file == nullptr || *file == '\0')
        return LastError::fail(VELLUM_E_ARGUMENT, "no file given to open");
    char opener[PATH_MAX];
    if (!findOpener(opener))
        return LastError::fail(VELLUM_E_SPAWN, "%s was not found on PATH", kOpener);
    // A name starting with '-' would be taken for an option of the opener.
    const bool needsPrefix = file[0] == '-';
    const std::size_t length = std::strlen(file) + (needsPrefix ? 3 : 1);
    auto *argument = static_cast<char *>(std::malloc(length));
    if (argument == nullptr)
        return LastError::fail(VELLUM_E_NO_MEMORY, "no memory to open a file");
    std::snprintf(argument, length, "%s%s", needsPrefix ? "./" : "", file);
    char *const arguments[] = {const_cast<char *>(kOpener), argument, nullptr};
    const bool started = startDetached(opener, arguments);
    std::free(argument);
    return started;
}

} // namespace vellum
