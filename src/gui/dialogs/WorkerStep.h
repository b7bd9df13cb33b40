#pragma once

#include <QString>

#include <functional>

// Runs one step of an operation that needs no window (writing a file) on a worker thread, while the
// interface thread keeps repainting its windows and running their timers. User input waits until the
// step has ended, so no command starts in its middle. An exception of the step is thrown again here.
namespace WorkerStep {

// The step's result: empty on success, otherwise what went wrong.
QString run(const std::function<QString()> &step);

} // namespace WorkerStep
