#pragma once

#include "data/PreparedStatements.h"
#include "data/RowInserter.h"
#include "transmission/tasks/BoundStatement.h"
#include "transmission/tasks/PlayList.h"
#include "transmission/tasks/TaskRow.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <unordered_map>

// The delivery history Tab_DeliveryHistory, kept apart from the task list (which operators clear):
// one entry per queued item with the hash of what it carries, who queued it and under which
// transaction number, and when the gateway acknowledged it and a receive-result refresh reported it.
// Producers write through one object per command, which holds entries until a chunk is full or
// flush(); the send threads and refreshes use the statics.
class DeliveryHistory final
{
public:
    explicit DeliveryHistory(QSqlDatabase db);

    // Records the task row just queued, hashing what its item holds now. Throws DbError.
    void queued(const TaskRow &row, const QString &now);
    // Writes the entries still held. Throws DbError.
    void flush() { m_entries.flush(); }

    // Stamps the latest entry of the display under the number, the one its task row was queued with.
    static BoundStatement acknowledged(int displayId, int cmdId, const QString &now);
    // A receipt names only the number, which is reused after 3000: it marks the most recently
    // acknowledged entry carrying it, and only the first receipt counts. Throws DbError.
    static void received(const QSqlDatabase &db, int cmdId, const QString &now);
    // Drops the entries queued before the given time except, for each item of a display (and
    // program) that still exists, its newest entry (a receipt may still come for it) and its newest
    // acknowledged one (what the display holds): the status reads the same before and after.
    // Throws DbError.
    static void purge(const QSqlDatabase &db, const QString &queuedBefore);
    // The display answering to the GPRS number was online now. Throws DbError.
    static void seenOnline(const QSqlDatabase &db, const QString &number, const QString &now);

private:
    QString contentHash(const TaskRow &row);
    QString programHash(int programId);
    struct DisplaySettings
    {
        QString schedule;
        int brightness = 0;
    };
    DisplaySettings displaySettings(int displayId);

    QSqlDatabase m_db;
    PreparedStatements m_statements;
    RowInserter m_entries;
    std::optional<PlayListQuery> m_playLists;
    // A command queues the same program for many displays: each is read once.
    std::unordered_map<int, QString> m_programHashes;
};
