#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <mutex>

// Log lines from any thread reach the log view on the interface thread, in the order they were
// queued and none lost. A caller never waits: when another thread holds the log lock, the line stays
// pending and goes out with that thread's (or the next caller's) flush.
class LogLines final : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance; tests may make their own.
    static LogLines &instance();
    LogLines() = default;

    // Appends the text to the pending lines, then hands every pending line to the sink when the log
    // lock can be taken without waiting.
    void queue(const QString &text);

    // Delivers every line, pending now or queued later, to deliver on the receiver's thread, until the
    // receiver is destroyed. Lines queued before any sink was attached wait for it.
    void attachSink(QObject *receiver, std::function<void(const QString &)> deliver);

signals:
    void lineReady(const QString &text);

private:
    void flush();
    QStringList takePending();
    bool hasPending();

    std::mutex m_pendingMutex;
    QStringList m_pending;
    bool m_sinkAttached = false;
};
