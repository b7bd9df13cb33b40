/*
 * Tests SaveNotices. A notice given before waitForNext makes that wait return at once and is used
 * up, so the next wait runs its whole bound. A notice from another thread ends a wait that is
 * already in progress.
 */
#include "transmission/sending/SaveNotices.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

namespace {

using std::chrono::milliseconds;

// Far beyond any scheduling delay: a wait that lasts this long missed its notice.
constexpr milliseconds kLongBound(60000);
// A wait shorter than this, half of kLongBound, counts as ended by the notice.
constexpr qint64 kPromptMs = 30000;

qint64 waitedMs(SaveNotices &notices, milliseconds bound)
{
    QElapsedTimer timer;
    timer.start();
    notices.waitForNext(bound);
    return timer.elapsed();
}

TEST(SaveNotices, ANoticeBeforeTheWaitIsSeenOnceThenTheWaitRunsItsBound)
{
    SaveNotices notices;
    notices.notice()();
    EXPECT_LT(waitedMs(notices, kLongBound), kPromptMs);
    EXPECT_GE(waitedMs(notices, milliseconds(50)), 50);
}

TEST(SaveNotices, ANoticeFromAnotherThreadEndsTheWait)
{
    SaveNotices notices;
    const std::function<void()> notice = notices.notice();
    std::thread saver([&notice] {
        std::this_thread::sleep_for(milliseconds(20));
        notice();
    });
    EXPECT_LT(waitedMs(notices, kLongBound), kPromptMs);
    saver.join();
}

} // namespace
