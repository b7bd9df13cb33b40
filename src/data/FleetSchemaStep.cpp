/*
 * Adds the delivery history and last-seen tables, their indexes, and operator and desk columns to
 * the task list and send log. Every statement checks first or uses IF NOT EXISTS, so applying the
 * step to a database that already has part of it only adds what is missing. The key column's type
 * depends on the driver, because PostgreSQL and SQLite spell an auto-numbered key differently.
 */
#include "data/FleetSchemaStep.h"

#include "data/SqlStatement.h"

namespace {

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    // WHERE 1=0 returns no rows, but the result's record still lists every column, so a single
    // cheap query answers whether the column exists.
    SqlStatement select(db, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    return select.exec().query().record().contains(column);
}

void addTextColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!hasColumn(db, table, column))
        SqlStatement::execute(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, column));
}

} // namespace

namespace FleetSchemaStep {

void apply(const QSqlDatabase &db)
{
    // PostgreSQL has no AUTOINCREMENT; SERIAL gives the same self-numbering key there.
    const QString key =
        isPostgres(db) ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // One entry per queued item: what it carried (DH_Hash), who queued it under which number, and
    // when the gateway acknowledged it and a receive-result refresh reported it.
    SqlStatement::execute(db,
                          QStringLiteral("CREATE TABLE IF NOT EXISTS Tab_DeliveryHistory (DH_ID %1, DI_ID INTEGER, "
                                         "PI_ID INTEGER, PI_CMD INTEGER, PI_CMDSTR TEXT, DH_Hash TEXT, CMDID INTEGER, "
                                         "DH_Operator TEXT, DH_Desk TEXT, DH_QueuedAt TEXT, DH_AckAt TEXT, "
                                         "DH_ReceivedAt TEXT)")
                              .arg(key));
    // Serves lookups of one display's entries by command number.
    SqlStatement::execute(
        db,
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_deliveryhistory_display ON Tab_DeliveryHistory (DI_ID, CMDID)"));
    // Serves lookups by command number alone, which the display index cannot serve because DI_ID
    // comes first in it.
    SqlStatement::execute(
        db, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_deliveryhistory_cmdid ON Tab_DeliveryHistory (CMDID)"));
    SqlStatement::execute(
        db, QStringLiteral("CREATE TABLE IF NOT EXISTS Tab_DisplaySeen (DI_ID INTEGER, DS_LastOnline TEXT)"));
    // The unique index keeps at most one last-seen row per display.
    SqlStatement::execute(
        db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_displayseen_id ON Tab_DisplaySeen (DI_ID)"));
    // Each column is added only when hasColumn does not find it, so the ALTER never fails on a
    // database that already has it.
    addTextColumn(db, QStringLiteral("TabTasklist"), QStringLiteral("TL_Operator"));
    addTextColumn(db, QStringLiteral("TabTasklist"), QStringLiteral("TL_Desk"));
    addTextColumn(db, QStringLiteral("Tab_SendLog"), QStringLiteral("SL_Operator"));
    addTextColumn(db, QStringLiteral("Tab_SendLog"), QStringLiteral("SL_Desk"));
}

} // namespace FleetSchemaStep
