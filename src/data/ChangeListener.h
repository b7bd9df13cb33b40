#pragma once

#include "data/DatabaseTarget.h"

#include <QObject>
#include <QString>
#include <QTimer>

// Hears the announcements of changed shared tables (ChangeAnnouncements) on a PostgreSQL
// connection of its own, opened on the thread that starts it; the notifications arrive through
// that thread's event loop. A connection the server closed (a restart, a terminated session) is
// opened again at the next check. On SQLite there is nothing to hear and nothing is opened.
class ChangeListener final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultCheckIntervalMs = 2000;

    explicit ChangeListener(QObject *parent = nullptr);
    ~ChangeListener() override;
    ChangeListener(const ChangeListener &) = delete;
    ChangeListener &operator=(const ChangeListener &) = delete;

    // Opens the connection and listens. False for a SQLite target; throws DbError when the
    // connection cannot be opened or the server refuses to listen.
    bool start(const DatabaseTarget &target);
    bool isListening() const { return m_listening; }
    void setCheckInterval(int milliseconds) { m_check.setInterval(milliseconds); }

signals:
    // The lower-case name of a table another connection changed, once per announcement.
    void tableChanged(const QString &table);
    // A line for the log when the server closed the connection ("...已断开...", tried again at
    // every check until it opens) and when it listens again. Announcements made meanwhile are
    // lost, so every shared table is reported changed right after the second line.
    void connectionNotice(const QString &line);

private:
    void listen();
    void check();
    bool connectionBroken() const;
    void stop();

    DatabaseTarget m_target;
    QString m_connectionName;
    QTimer m_check;
    bool m_listening = false;
};
