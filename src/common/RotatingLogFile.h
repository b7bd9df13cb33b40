#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <mutex>

// A log file that outlives the process: every line, from any thread, is appended with its time and
// flushed at once. Before a line would take the file past its size bound the file becomes
// "<name>.1", the older generations move up by one and the oldest beyond the kept number is
// dropped. The files are readable by their owner alone. A failed write is reported once, and again only after a write succeeded meanwhile.
class RotatingLogFile final
{
public:
    struct Limits
    {
        qint64 maxBytes = 5 * 1024 * 1024;
        // Older files kept beside the current one: "<name>.1" (newest) to "<name>.<generations>".
        int generations = 5;
    };
    // Called without the file's lock held, so it may log again.
    using Report = std::function<void(const QString &problem)>;

    RotatingLogFile(QString path, Limits limits, Report report);

    // The process's log file in the program folder, bounded by the settings LogFileSizeKB and
    // LogFileGenerations.
    static Limits limitsFromSettings();

    void write(const QString &line);
    // The next line opens the file at its path again: after it was moved away (logrotate), a new
    // file takes its place.
    void reopen();

    QString path() const { return m_path; }

private:
    // With the lock held: opens the file for appending, readable and writable by its owner alone.
    bool open();
    // With the lock held: the problem, or empty when the bytes were written.
    QString append(const QByteArray &bytes);
    void rotate();
    QString generation(int number) const;

    const QString m_path;
    const Limits m_limits;
    const Report m_report;
    std::mutex m_mutex;
    QFile m_file;
    bool m_failing = false;
};
