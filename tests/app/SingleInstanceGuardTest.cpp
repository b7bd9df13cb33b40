/*
 * Checks the guard that lets one instance hold the lock in a folder. A second guard on the same
 * folder is refused, but only after a delay. A guard that goes out of scope frees the folder. An
 * old modification time does not make a held lock stale, and a lock file written by hand for a
 * process judged gone is taken over. Each test uses its own temporary folder, so tests cannot see
 * each other's locks.
 */
#include "app/SingleInstanceGuard.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstanceGuard, SecondInstanceIsRefusedAfterOneRetry)
{
    QTemporaryDir dir;
    SingleInstanceGuard first(dir.path());
    ASSERT_TRUE(first.acquire());

    SingleInstanceGuard second(dir.path());
    // acquire does not refuse at once: at least 100 ms pass before it returns false.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(second.acquire());
    EXPECT_GE(timer.elapsed(), 100);
}

TEST(SingleInstanceGuard, FreedWhenTheFirstEnds)
{
    QTemporaryDir dir;
    {
        SingleInstanceGuard first(dir.path());
        ASSERT_TRUE(first.acquire());
    }
    SingleInstanceGuard next(dir.path());
    EXPECT_TRUE(next.acquire());
}

// A console that has run for hours still holds its lock, however old the lock file is.
TEST(SingleInstanceGuard, OldLockOfARunningConsoleIsNotStale)
{
    QTemporaryDir dir;
    SingleInstanceGuard first(dir.path());
    ASSERT_TRUE(first.acquire());
    // Back-dating the held lock file by three hours checks that age alone never frees a lock whose
    // owner still holds it.
    QFile lockFile(first.lockFilePath());
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600), QFileDevice::FileModificationTime));
    lockFile.close();

    SingleInstanceGuard second(dir.path());
    EXPECT_FALSE(second.acquire());
}

TEST(SingleInstanceGuard, LockOfADeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    // A hand-written lock file in the folder the guard uses, carrying this machine's host name.
    // The guard still acquires it, so the recorded owner counts as gone.
    QFile lockFile(dir.filePath("KQLWLED_BS.lock"));
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write("2147483646\nmarqueelink\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lockFile.close();

    SingleInstanceGuard guard(dir.path());
    EXPECT_TRUE(guard.acquire());
}

} // namespace
