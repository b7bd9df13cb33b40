#pragma once

#include "data/DatabaseTarget.h"

#include <QObject>
#include <QString>

// Hears the announcements of changed shared tables (ChangeAnnouncements) on a PostgreSQL
// connection of its own, opened on the thread that starts it; the notifications arrive through
// that thread's event loop. On SQLite there is nothing to hear and nothing is opened.
class ChangeListener final : public QObject
{
    Q_OBJECT

public:
    explicit ChangeListener(QObject *parent = nullptr);
    ~ChangeListener() override;
    ChangeListener(const ChangeListener &) = delete;
    ChangeListener &operator=(const ChangeListener &) = delete;

    // Opens the connection and listens. False for a SQLite target; throws DbError when the
    // connection cannot be opened or the server refuses to listen.
    bool start(const DatabaseTarget &target);
    bool isListening() const { return m_listening; }

signals:
    // The lower-case name of a table another connection changed, once per announcement.
    void tableChanged(const QString &table);

private:
    void stop();

    QString m_connectionName;
    bool m_listening = false;
};
