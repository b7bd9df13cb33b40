/*
 * Exercises LogLines, which takes lines queued from any thread and delivers them to one sink
 * attached with a receiver QObject. The Sink helper owns that receiver on the test thread and
 * appends each delivered line to a list. Its waitFor pumps the event loop until the count is
 * reached or 10 s pass, so lines show up only while processEvents runs. The tests cover order
 * within each thread under concurrent queueing, lines held back while ProcessState's logLock is
 * taken, lines queued before any sink exists, and delivery on the receiver's thread.
 */
#include "common/LogLines.h"
#include "common/ProcessState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A sink on this (the interface) thread that collects what arrives.
struct Sink
{
    QObject receiver;
    QStringList lines;

    void attachTo(LogLines &log)
    {
        log.attachSink(&receiver, [this](const QString &line) { lines << line; });
    }
    void waitFor(qsizetype count)
    {
        // Deadline of 10 s, checked between short processEvents calls of at most 10 ms each.
        QDeadlineTimer deadline(10000);
        while (lines.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

TEST(LogLines, LinesFromManyThreadsAllArriveInEachThreadsOrder)
{
    LogLines log;
    Sink sink;
    sink.attachTo(log);
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log.queue(QStringLiteral("%1:%2").arg(t).arg(i));
        });
    for (std::thread &thread : threads)
        thread.join();
    sink.waitFor(kThreads * kLines);

    ASSERT_EQ(sink.lines.size(), kThreads * kLines);
    std::vector<int> next(kThreads, 0);
    for (const QString &line : sink.lines) {
        // Each line is "t:i". For every thread t the i values must arrive as 0, 1, 2 and so on,
        // though lines from different threads may interleave.
        const int t = line.section(':', 0, 0).toInt();
        EXPECT_EQ(line.section(':', 1).toInt(), next[t]++) << line.toStdString();
    }
}

TEST(LogLines, BusyLogLockDelaysLinesButLosesNone)
{
    LogLines log;
    Sink sink;
    sink.attachTo(log);
    {
        std::lock_guard held(ProcessState::instance().logLock);
        log.queue("first");
        log.queue("second");
        // Even with the event loop run, nothing arrives while the lock is held.
        QCoreApplication::processEvents();
        EXPECT_TRUE(sink.lines.isEmpty());
    }
    // After the lock is released, the two held lines arrive before the new one, keeping queue
    // order.
    log.queue("third");
    sink.waitFor(3);
    EXPECT_EQ(sink.lines, QStringList({"first", "second", "third"}));
}

TEST(LogLines, LinesBeforeTheSinkWaitForIt)
{
    LogLines log;
    log.queue("early");
    Sink sink;
    sink.attachTo(log);
    sink.waitFor(1);
    EXPECT_EQ(sink.lines, QStringList({"early"}));
}

TEST(LogLines, DeliveryRunsOnTheReceiversThread)
{
    LogLines log;
    Sink sink;
    sink.attachTo(log);
    std::thread worker([&log] { log.queue("from worker"); });
    worker.join();
    // Right after join, the line is queued but not delivered, so the sink was not called on the
    // worker.
    EXPECT_TRUE(sink.lines.isEmpty()); // queued, not called on the worker
    sink.waitFor(1);
    EXPECT_EQ(sink.lines, QStringList({"from worker"}));
}

} // namespace
