/*
 * Records each queued task row in Tab_DeliveryHistory with a hash of what its item holds at queue
 * time, through a RowInserter that holds entries until flush(), and supplies the statements that
 * later stamp acknowledgement and receipt, trim old entries and note a display seen online.
 * contentHash() chooses the hash by command code; program hashes are cached for the object's life,
 * the play list query is prepared on first need, and display settings are read afresh for each
 * row. The statics work on the caller's connection and keep no state.
 */
#include "transmission/tasks/DeliveryHistory.h"

#include "transmission/tasks/DeliveryContent.h"
#include "transmission/tasks/TaskCommand.h"

// db is copied into m_db and m_statements before being moved into m_entries, the last member
// initialized; the column list fixes the order in which queued() passes its values.
DeliveryHistory::DeliveryHistory(QSqlDatabase db)
    : m_db(db)
    , m_statements(db)
    , m_entries(std::move(db), QStringLiteral("Tab_DeliveryHistory"),
                {"DI_ID", "PI_ID", "PI_CMD", "PI_CMDSTR", "DH_Hash", "CMDID", "DH_Operator", "DH_Desk", "DH_QueuedAt"})
{
}

void DeliveryHistory::queued(const TaskRow &row, const QString &now)
{
    // The hash is taken now, so a program or setting changed after queuing no longer matches this
    // entry.
    m_entries.add({row.displayId, row.programId, row.cmd, row.cmdStr, contentHash(row), row.cmdId, row.operatorName,
                   row.desk, now});
}

QString DeliveryHistory::contentHash(const TaskRow &row)
{
    // Program, play list, schedule and brightness hash their content; any other code, such as
    // Power or Reset, hashes only its caption, so two entries of one such command always hash
    // alike.
    switch (row.cmd) {
    case TaskCommand::Program:
        return programHash(row.programId);
    case TaskCommand::PlayList:
        // Built on the first play list row only, then reused for every later display of this
        // object.
        if (!m_playLists)
            m_playLists.emplace(m_db);
        return DeliveryContent::playListHash(m_playLists->LoadPlayList(row.displayId));
    case TaskCommand::Schedule:
        // The schedule is DI_OnTime as text and the brightness DI_IsNet as an integer; a display
        // missing from Tab_DisplayInfo hashes an empty schedule or level 0.
        return DeliveryContent::scheduleHash(displaySettings(row.displayId).schedule);
    case TaskCommand::Brightness:
        return DeliveryContent::brightnessHash(displaySettings(row.displayId).brightness);
    default:
        return DeliveryContent::commandHash(row.cmdStr);
    }
}

QString DeliveryHistory::programHash(int programId)
{
    // Within one object the first hash read for a program stays, including the empty hash of a
    // program that was not found.
    if (const auto known = m_programHashes.find(programId); known != m_programHashes.end())
        return known->second;
    SqlStatement &select = m_statements.get(
        QStringLiteral("SELECT %1 FROM Tab_ProgramInfo WHERE PI_ID=?").arg(DeliveryContent::programColumns(m_db)));
    select.bind(programId).exec();
    // programColumns() is the whole select list, so the program starts at column 0.
    const QString hash =
        select.next() ? DeliveryContent::programHash(DeliveryContent::programAt(select, 0)) : QString();
    // Frees the result before the prepared statement is bound and run again.
    select.query().finish();
    m_programHashes.emplace(programId, hash);
    return hash;
}

DeliveryHistory::DisplaySettings DeliveryHistory::displaySettings(int displayId)
{
    SqlStatement &select =
        m_statements.get(QStringLiteral("SELECT DI_OnTime,DI_IsNet FROM Tab_DisplayInfo WHERE DI_ID=?"));
    select.bind(displayId).exec();
    DisplaySettings settings;
    if (select.next())
        settings = {select.value(0).toString(), select.value(1).toInt()};
    select.query().finish();
    return settings;
}

BoundStatement DeliveryHistory::acknowledged(int displayId, int cmdId, const QString &now)
{
    // Returned rather than run so that it joins the outcome's statements; numbers are reused, so
    // only the newest entry of that display and number is stamped, e.g. of two entries for display
    // 7 and number 12, the one with the higher DH_ID.
    return {QStringLiteral("UPDATE Tab_DeliveryHistory SET DH_AckAt=? WHERE DH_ID=(SELECT MAX(DH_ID) FROM "
                           "Tab_DeliveryHistory WHERE DI_ID=? AND CMDID=?)"),
            {now, displayId, cmdId}};
}

void DeliveryHistory::received(const QSqlDatabase &db, int cmdId, const QString &now)
{
    // The DH_ReceivedAt IS NULL test makes a second receipt for the same entry change nothing;
    // among acknowledged entries the latest DH_AckAt wins, with the higher DH_ID breaking ties.
    SqlStatement::execute(
        db,
        QStringLiteral("UPDATE Tab_DeliveryHistory SET DH_ReceivedAt=? WHERE DH_ReceivedAt IS NULL AND "
                       "DH_ID=(SELECT DH_ID FROM Tab_DeliveryHistory WHERE CMDID=? AND DH_AckAt IS NOT "
                       "NULL ORDER BY DH_AckAt DESC,DH_ID DESC LIMIT 1)"),
        {now, cmdId});
}

void DeliveryHistory::purge(const QSqlDatabase &db, const QString &queuedBefore)
{
    // %1 is left empty for the newest entry of each item and filled with the acknowledgement test
    // for its newest acknowledged one; PI_CMD<>? is bound to the program code in both, so a
    // program entry is kept only while its program exists.
    const QString newestOfEachItem = QStringLiteral(
        "SELECT MAX(DH_ID) FROM Tab_DeliveryHistory WHERE %1 DI_ID IN (SELECT DI_ID FROM Tab_DisplayInfo) AND "
        "(PI_CMD<>? OR PI_ID IN (SELECT PI_ID FROM Tab_ProgramInfo)) GROUP BY DI_ID,PI_CMD,PI_ID");
    SqlStatement::execute(
        db,
        QStringLiteral("DELETE FROM Tab_DeliveryHistory WHERE DH_QueuedAt<? AND DH_ID NOT IN (%1 UNION %2)")
            .arg(newestOfEachItem.arg(QString()), newestOfEachItem.arg(QStringLiteral("DH_AckAt IS NOT NULL AND"))),
        {queuedBefore, TaskCommand::Program, TaskCommand::Program});
}

void DeliveryHistory::seenOnline(const QSqlDatabase &db, const QString &number, const QString &now)
{
    // Inserts or updates one row per display whose DI_IP equals the number; with no such display
    // nothing is written.
    SqlStatement::execute(db,
                          QStringLiteral("INSERT INTO Tab_DisplaySeen (DI_ID,DS_LastOnline) SELECT DI_ID,? FROM "
                                         "Tab_DisplayInfo WHERE DI_IP=? ON CONFLICT (DI_ID) DO UPDATE SET "
                                         "DS_LastOnline=excluded.DS_LastOnline"),
                          {now, number});
}
