/*
 * Installs, on PostgreSQL only, one plpgsql function and one statement-level trigger for each
 * listed table. Every change to those tables then sends the table's name on a single notification
 * channel.
 */
#include "data/ChangeAnnouncements.h"

#include "data/SqlStatement.h"

namespace {

// The names are already in lower case, matching the lower(TG_TABLE_NAME) payload that listeners
// compare with.
const char *const kTables[] = {"tab_displayinfo", "tab_groupinfo", "tab_programinfo", "tab_programattach",
                               "tabtasklist"};

const QString kFunction = QStringLiteral("marqueelink_announce_change");
const QString kTrigger = QStringLiteral("marqueelink_announce_change");

} // namespace

namespace ChangeAnnouncements {

QString channel()
{
    return QStringLiteral("marqueelink_changes");
}

QStringList tables()
{
    QStringList names;
    for (const char *table : kTables)
        names << QString::fromLatin1(table);
    return names;
}

// One announcement per statement, not per row: a statement changing a thousand rows costs one
// NOTIFY, and PostgreSQL folds equal announcements of one transaction into one.
void install(const QSqlDatabase &db)
{
    // Any other driver returns before a single statement is executed.
    if (db.driverName() != QLatin1String("QPSQL"))
        return;
    // RETURN NULL is harmless here, because the result of an AFTER statement trigger is ignored.
    SqlStatement::execute(db,
                          QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                         "BEGIN PERFORM pg_notify('%2', lower(TG_TABLE_NAME)); RETURN NULL; END $$")
                              .arg(kFunction, channel()));
    for (const QString &table : tables()) {
        // Dropping first lets install run again on a database that already has the trigger,
        // instead of failing on the existing name.
        SqlStatement::execute(db, QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(kTrigger, table));
        SqlStatement::execute(db,
                              QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                                             "FOR EACH STATEMENT EXECUTE FUNCTION %3()")
                                  .arg(kTrigger, table, kFunction));
    }
}

} // namespace ChangeAnnouncements
