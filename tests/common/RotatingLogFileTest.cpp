/*
 * Checks RotatingLogFile, which stamps each line with the clock time and keeps files at mode 0600.
 * Files rotate into numbered generations before they would pass a size bound, and only the
 * requested number of old generations is kept. reopen() follows a moved file, concurrent writers
 * lose no line, and a failing write is reported once through a callback. The fixture pins the
 * clock so every line starts with the same timestamp, which makes sizes and contents predictable.
 * The second constructor argument gives the byte bound, then the number of old generations.
 */
#include "common/Clock.h"
#include "common/RotatingLogFile.h"

#include "FileModes.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class RotatingLogFileTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setFixedNow(QDateTime(QDate(2026, 1, 1), QTime(8, 0, 0))); }
    void TearDown() override { Clock::setFixedNow(QDateTime()); }

    QString path() const { return dir.filePath(QStringLiteral("marqueelink.log")); }

    static QStringList linesOf(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Every line ends in a newline, so split leaves an empty last piece, which is dropped; an
        // empty file gives no lines.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    // The log files in the folder, current first, then by generation.
    QStringList files() const
    {
        // Sorted by name, the bare log name comes first, then .1 and .2.
        QStringList names = QDir(dir.path()).entryList({QStringLiteral("marqueelink.log*")}, QDir::Files, QDir::Name);
        return names;
    }

    QTemporaryDir dir;
};

// Each line "2026-01-01 08:00:00 line-NN" takes 28 bytes with its line end: three fit under 100 bytes.
TEST_F(RotatingLogFileTest, RotatesBeforeTheBoundAndKeepsTheGenerationsAsked)
{
    struct Case
    {
        int generations;
        int lines;
        // What each file holds afterwards: the current one, then .1, .2, ...
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {2, 12, {{10, 11, 12}, {7, 8, 9}, {4, 5, 6}}},
        {1, 7, {{7}, {4, 5, 6}}},
        {0, 5, {{4, 5}}},
        {3, 3, {{1, 2, 3}}},
    };
    for (const Case &c : cases) {
        // The folder is shared by all cases, so the files of the previous case are removed first.
        for (const QString &name : files())
            QFile::remove(dir.filePath(name));
        {
            // Scoped so the log is closed before the files are checked; the last argument is the
            // problem callback, ignored here.
            RotatingLogFile log(path(), {100, c.generations}, [](const QString &) {});
            for (int n = 1; n <= c.lines; ++n)
                log.write(QStringLiteral("line-%1").arg(n, 2, 10, QLatin1Char('0')));
        }
        ASSERT_EQ(files().size(), qsizetype(c.expected.size()))
            << c.generations << " " << files().join(' ').toStdString();
        for (std::size_t generation = 0; generation < c.expected.size(); ++generation) {
            const QString file = generation == 0 ? path() : path() + QLatin1Char('.') + QString::number(generation);
            QStringList expected;
            for (int n : c.expected[generation])
                expected << QStringLiteral("2026-01-01 08:00:00 line-%1").arg(n, 2, 10, QLatin1Char('0'));
            EXPECT_EQ(linesOf(file), expected) << file.toStdString();
            // Every generation, not only the current file, stays within the bound and at mode
            // 0600.
            EXPECT_LE(QFileInfo(file).size(), 100);
            EXPECT_EQ(modeOf(file), mode_t(0600)) << file.toStdString();
        }
    }
}

// A file an earlier version left readable to others is tightened; once the file was moved away (as
// logrotate does), reopen() lets the next line start a new one.
TEST_F(RotatingLogFileTest, AnOpenFileIsTheOwnersAloneAndReopenFollowsAMove)
{
    {
        // An existing file holding an older line: the log appends to it rather than truncating, as
        // the moved file's contents show.
        QFile earlier(path());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("2026-01-01 07:00:00 earlier\n");
    }
    ASSERT_TRUE(setMode(path(), 0644));
    RotatingLogFile log(path(), {1000, 2}, [](const QString &) {});
    log.write(QStringLiteral("first"));
    // The mode is tightened as soon as the log has opened and written to the file.
    EXPECT_EQ(modeOf(path()), mode_t(0600));
    const QString moved = dir.filePath(QStringLiteral("moved.log"));
    ASSERT_TRUE(QFile::rename(path(), moved));
    // Written after the rename but before reopen(), so it goes through the open handle into the
    // moved file.
    log.write(QStringLiteral("second"));
    log.reopen();
    // After reopen() a new file at the original path takes the line, again at mode 0600.
    log.write(QStringLiteral("third"));
    EXPECT_EQ(linesOf(moved),
              (QStringList{"2026-01-01 07:00:00 earlier", "2026-01-01 08:00:00 first", "2026-01-01 08:00:00 second"}));
    EXPECT_EQ(linesOf(path()), QStringList{"2026-01-01 08:00:00 third"});
    EXPECT_EQ(modeOf(path()), mode_t(0600));
}

TEST_F(RotatingLogFileTest, ALineLongerThanTheBoundGoesOutWholeInAFileOfItsOwn)
{
    RotatingLogFile log(path(), {100, 2}, [](const QString &) {});
    log.write(QStringLiteral("short"));
    const QString longLine(150, QLatin1Char('x'));
    // With its timestamp and line end this line takes 171 bytes, more than the 100-byte bound. The
    // current file rotates before it, the line is written whole into a file of its own, and the
    // next line rotates again, leaving "short" in .2.
    log.write(longLine);
    log.write(QStringLiteral("after"));
    EXPECT_EQ(linesOf(path()), QStringList{QStringLiteral("2026-01-01 08:00:00 after")});
    EXPECT_EQ(linesOf(path() + QStringLiteral(".1")), QStringList{QStringLiteral("2026-01-01 08:00:00 ") + longLine});
    EXPECT_EQ(linesOf(path() + QStringLiteral(".2")), QStringList{QStringLiteral("2026-01-01 08:00:00 short")});
}

// Threads write at once through rotations: every line arrives whole and none is lost.
TEST_F(RotatingLogFileTest, LinesFromManyThreadsArriveWhole)
{
    // About 2000 lines of roughly 38 bytes fill some twenty 4096-byte files, fewer than the 100
    // generations kept, so no line is lost to deletion while rotations still happen.
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    {
        RotatingLogFile log(path(), {4096, 100}, [](const QString &) {});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int n = 0; n < kLines; ++n)
                    log.write(QStringLiteral("thread %1 line %2").arg(t).arg(n));
            });
        for (std::thread &thread : threads)
            thread.join();
    }
    const QRegularExpression whole(QStringLiteral("^2026-01-01 08:00:00 thread (\\d) line (\\d+)$"));
    // Each thread and line number pair is unique, so 2000 distinct matching lines means none was
    // lost, split or merged.
    QSet<QString> seen;
    for (const QString &name : files())
        for (const QString &line : linesOf(dir.filePath(name))) {
            EXPECT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
            seen.insert(line);
        }
    EXPECT_EQ(seen.size(), kThreads * kLines);
    // More than two files shows that rotation happened while the threads were writing.
    EXPECT_GT(files().size(), 2);
}

TEST_F(RotatingLogFileTest, AFailingWriteIsReportedOnceAndTheFileIsTriedAgainLater)
{
    const QString folder = dir.filePath(QStringLiteral("later"));
    const QString file = folder + QStringLiteral("/marqueelink.log");
    QStringList reports;
    // Default bounds; the folder does not exist yet, so opening the file fails.
    RotatingLogFile log(file, {}, [&reports](const QString &problem) { reports << problem; });
    log.write(QStringLiteral("one"));
    log.write(QStringLiteral("two"));
    // Two failed writes produce a single report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("无法写入日志文件 ") + file + QStringLiteral("：")))
        << reports[0].toStdString();

    // Once the folder exists the next write opens the file afresh; the earlier lines are not kept,
    // and no second report is made.
    ASSERT_TRUE(QDir().mkdir(folder));
    log.write(QStringLiteral("three"));
    EXPECT_EQ(linesOf(file), QStringList{QStringLiteral("2026-01-01 08:00:00 three")});
    EXPECT_EQ(reports.size(), 1);
}

} // namespace
