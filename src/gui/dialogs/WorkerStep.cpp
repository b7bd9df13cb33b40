#include "gui/dialogs/WorkerStep.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace WorkerStep {

QString run(const std::function<QString()> &step)
{
    QString result;
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            result = step();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued: a step that ends before the loop runs still ends it.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits; the step is still waited for.
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

} // namespace WorkerStep
