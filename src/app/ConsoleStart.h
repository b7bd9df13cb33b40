#pragma once

#include "common/SendThreadLock.h"

#include <memory>
#include <optional>

// The console's start up to its main window: the per-user folders of an installed console, the
// settings, the first-run window for a user without a database, and the send lock, held for as long
// as the object lives. A first run the operator cancels leaves none of the user's folders behind.
class ConsoleStart final
{
public:
    ConsoleStart();
    ~ConsoleStart();
    ConsoleStart(const ConsoleStart &) = delete;
    ConsoleStart &operator=(const ConsoleStart &) = delete;

    // Runs the steps. The exit code when the console is to end instead of opening its main window:
    // 1 after a problem shown in an error box, 0 when the operator cancelled the first run.
    std::optional<int> run();

private:
    std::unique_ptr<SendThreadLock> m_sendLock;
};
