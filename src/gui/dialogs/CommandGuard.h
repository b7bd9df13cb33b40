#pragma once

#include <functional>

// Runs one operator command in a slot. An error must not cross the signal/slot boundary: it ends only
// this command and is shown in the application's error box (the dialog service's error box).
namespace CommandGuard {

// False when the command ended with an error (already shown).
bool run(const std::function<void()> &command);

} // namespace CommandGuard
