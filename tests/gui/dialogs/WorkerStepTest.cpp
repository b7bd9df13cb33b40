#include "gui/dialogs/DisabledCommand.h"
#include "gui/dialogs/WorkerStep.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace {

// The step waits until the interface thread has run a call posted before the step began: it can only
// end with "seen" when that thread keeps handling events while the step runs. The wait is bounded
// so that a broken run fails instead of hanging.
TEST(WorkerStep, TheInterfaceThreadHandlesEventsWhileTheStepRunsOnAnotherThread)
{
    std::promise<void> handled;
    QThread *handledOn = nullptr;
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            handledOn = QThread::currentThread();
            handled.set_value();
        },
        Qt::QueuedConnection);
    QThread *stepOn = nullptr;

    const QString result = WorkerStep::run([&] {
        stepOn = QThread::currentThread();
        return handled.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready
            ? QString()
            : QStringLiteral("not seen");
    });

    EXPECT_EQ(result, QString());
    EXPECT_EQ(handledOn, QCoreApplication::instance()->thread());
    EXPECT_NE(stepOn, handledOn);
}

TEST(WorkerStep, TheStepsTextAndItsErrorsReachTheCaller)
{
    EXPECT_EQ(WorkerStep::run([] { return QStringLiteral("无法写入文件：a.xlsx"); }),
              QStringLiteral("无法写入文件：a.xlsx"));
    EXPECT_THROW(WorkerStep::run([]() -> QString { throw std::runtime_error("disk gone"); }), std::runtime_error);
}

TEST(DisabledCommand, DisablesAnActionOrAControlAndGivesBackItsState)
{
    for (const bool enabledBefore : {true, false}) {
        QAction action;
        QPushButton button;
        action.setEnabled(enabledBefore);
        button.setEnabled(enabledBefore);
        {
            const DisabledCommand actionPaused(&action);
            const DisabledCommand buttonPaused(&button);
            EXPECT_FALSE(action.isEnabled());
            EXPECT_FALSE(button.isEnabled());
        }
        EXPECT_EQ(action.isEnabled(), enabledBefore);
        EXPECT_EQ(button.isEnabled(), enabledBefore);
    }
}

} // namespace
