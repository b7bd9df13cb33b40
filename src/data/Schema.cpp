/*
 * Declares the local tables as name and column-list pairs in one form that serves both databases,
 * and turns them into CREATE TABLE IF NOT EXISTS statements for SQLite or PostgreSQL, chosen by
 * driver name. createLocalTables creates missing tables and the fixed index list. Only when no
 * local table existed beforehand does it also apply the later schema steps and record the current
 * version. replaceLocalIndexes drops the indexes found on the local tables and rebuilds the listed
 * ones, and createServerTables reuses the two program definitions.
 */
#include "data/Schema.h"

#include "data/ChangeAnnouncements.h"
#include "data/FleetSchemaStep.h"
#include "data/FleetStatusIndexes.h"
#include "data/SchemaVersion.h"
#include "data/SqlStatement.h"

#include <QSqlDriver>

namespace {

// One table: its name and the text inside the parentheses of its CREATE TABLE, with markers that
// createTable fills in per database.
struct TableDefinition
{
    const char *name;
    const char *columns; // "@ID" stands for the auto-number column, "@BIN" for long binary
};

// Shared by the local list and createServerTables, so the server copy has the same columns.
const TableDefinition kProgramInfo{
    "Tab_ProgramInfo",
    "PI_ID INTEGER, PI_Width INTEGER, PI_Height INTEGER, PI_EnterModel INTEGER, PI_Step INTEGER, "
    "PI_StayTime INTEGER, PI_Single INTEGER, PI_LineSpace INTEGER, PI_PlaceRAL INTEGER, PI_PlaceUAD INTEGER, "
    "PI_Matter TEXT, PI_DateTime TEXT, StartDate TEXT, StartTime TEXT, EndDate TEXT, EndTime TEXT, "
    "IsSend TEXT, Custom1 TEXT, Custom2 TEXT, PI_File @BIN, PI_Bmp @BIN, PI_Hash TEXT"};

const TableDefinition kProgramAttach{
    "Tab_ProgramAttach",
    "PI_ID INTEGER, DI_ID INTEGER, PA_OrderID INTEGER, PA_Auditing INTEGER, PA_Updated INTEGER, "
    "PA_SubmitState TEXT, PA_SendState TEXT, PA_SendDate TEXT, Custom1 TEXT"};

const TableDefinition kLocalTables[] = {
    {"Tab_DisplayInfo",
     "DI_ID INTEGER, GI_ID INTEGER, DI_Name TEXT, DI_IsSCL INTEGER, DI_IsNet INTEGER, DI_IP TEXT, "
     "DI_Port INTEGER, DI_Baudrate INTEGER, DI_Width INTEGER, DI_Height INTEGER, DI_Delay INTEGER, "
     "DI_IsOnOff INTEGER, DI_OnTime TEXT, DI_OffTime TEXT, DI_Auditing INTEGER, DI_ComTrueIP TEXT, "
     "DI_Company TEXT, DI_Special TEXT"},
    {"Tab_GroupInfo", "GI_ID INTEGER, GI_Name TEXT, GI_PID INTEGER"},
    kProgramInfo,
    kProgramAttach,
    {"TabTasklist",
     "rid @ID, CMDID INTEGER, DI_ID INTEGER, PI_ID INTEGER, PI_CMD INTEGER, DI_GPRSNum TEXT, DI_Name TEXT, "
     "PI_Matter TEXT, PI_CMDSTR TEXT, SubmitState TEXT, SendState TEXT, SendDate TEXT"},
    {"Tab_SendLog",
     "DI_ID INTEGER, PI_ID INTEGER, PI_Single INTEGER, DI_Name TEXT, PI_Matter TEXT, Result TEXT, "
     "SendDate TEXT, Remark TEXT"},
    {"Tab_UserInfo", "U_Name TEXT, U_PassWord TEXT, U_Type INTEGER"},
    {"Tab_UserLog", "U_Name TEXT, UL_IP TEXT, UL_Computer TEXT, UL_Information TEXT, UL_DateTime TEXT"},
    {"tabparameter", "fieldname TEXT, fieldvalue INTEGER, fieldtext TEXT, remark TEXT"},
    {"Tab_BillAttach", "BA_ID INTEGER, PI_ID INTEGER, BA_Remark TEXT"},
};

// Indexes for the lookups every list and producer makes. The unique ones let only one of several
// desks insert an id (or the counter's name) that both computed at once; the rest is not enforced.
const char *const kLocalIndexes[] = {
    "CREATE UNIQUE INDEX IF NOT EXISTS ux_displayinfo_id ON Tab_DisplayInfo (DI_ID)",
    "CREATE UNIQUE INDEX IF NOT EXISTS ux_programinfo_id ON Tab_ProgramInfo (PI_ID)",
    "CREATE UNIQUE INDEX IF NOT EXISTS ux_groupinfo_id ON Tab_GroupInfo (GI_ID)",
    "CREATE UNIQUE INDEX IF NOT EXISTS ux_tabparameter_name ON tabparameter (fieldname)",
    "CREATE INDEX IF NOT EXISTS ix_programattach_pi ON Tab_ProgramAttach (PI_ID, DI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_programattach_di ON Tab_ProgramAttach (DI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_tasklist_cmdid ON TabTasklist (CMDID)",
    "CREATE INDEX IF NOT EXISTS ix_tasklist_task ON TabTasklist (DI_ID, PI_ID, PI_CMD)",
    "CREATE INDEX IF NOT EXISTS ix_displayinfo_group ON Tab_DisplayInfo (GI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_sendlog_date ON Tab_SendLog (SendDate)",
    "CREATE INDEX IF NOT EXISTS ix_userlog_date ON Tab_UserLog (UL_DateTime)",
};

bool isPostgres(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL");
}

void createTable(const QSqlDatabase &db, const TableDefinition &table)
{
    QString columns = QString::fromLatin1(table.columns);
    const bool pg = isPostgres(db);
    // For example "rid @ID" becomes "rid SERIAL PRIMARY KEY" on PostgreSQL and "rid INTEGER
    // PRIMARY KEY AUTOINCREMENT" on SQLite, while "PI_File @BIN" becomes BYTEA or BLOB.
    columns.replace(QLatin1String("@ID"),
                    pg ? QLatin1String("SERIAL PRIMARY KEY") : QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    columns.replace(QLatin1String("@BIN"), pg ? QLatin1String("BYTEA") : QLatin1String("BLOB"));
    // IF NOT EXISTS leaves an existing table as it is, whatever columns it has.
    SqlStatement::execute(
        db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(QString::fromLatin1(table.name), columns));
}

bool hasTable(const QSqlDatabase &db, const QString &name)
{
    // Compared without case: PostgreSQL folds unquoted names to lower case, so a declared name may
    // come back in a different case.
    const QStringList tables = db.tables();
    return std::any_of(tables.begin(), tables.end(),
                       [&](const QString &t) { return t.compare(name, Qt::CaseInsensitive) == 0; });
}

// Every index made on the local tables, whatever it was called (not those the database made for a
// key of its own).
QStringList indexesOnLocalTables(const QSqlDatabase &db)
{
    // On PostgreSQL, indexes backing a constraint (such as the primary key from SERIAL PRIMARY
    // KEY) are left out by name; on SQLite, indexes made automatically have no sql text and are
    // left out that way.
    const QString text = isPostgres(db)
        ? QStringLiteral(
            "SELECT indexname FROM pg_indexes WHERE schemaname=current_schema() AND lower(tablename)=lower(?) "
            "AND indexname NOT IN (SELECT conname FROM pg_constraint)")
        : QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type='index' AND lower(tbl_name)=lower(?) AND sql IS NOT NULL");
    QStringList names;
    for (const TableDefinition &t : kLocalTables) {
        SqlStatement select(db, text);
        select.bind(QString::fromLatin1(t.name)).exec();
        while (select.next())
            names << select.value(0).toString();
    }
    return names;
}

} // namespace

namespace Schema {

// Names in declaration order, the list that missingLocalTables checks.
QStringList localTables()
{
    QStringList names;
    for (const TableDefinition &t : kLocalTables)
        names << QString::fromLatin1(t.name);
    return names;
}

void createLocalTables(const QSqlDatabase &db)
{
    // Decided before anything is created: true only when every local table is missing, so a
    // database holding even one of them is left to SchemaUpgrade instead.
    const bool newDatabase = missingLocalTables(db).size() == localTables().size();
    for (const TableDefinition &t : kLocalTables)
        createTable(db, t);
    // Indexes come after the tables they name; IF NOT EXISTS keeps an existing index under the
    // same name, even one with an older definition.
    for (const char *index : kLocalIndexes)
        SqlStatement::execute(db, QString::fromLatin1(index));
    // A new database gets at once what the upgrade steps add to old ones, then the current
    // version, so SchemaUpgrade finds nothing to do.
    if (newDatabase) {
        ChangeAnnouncements::install(db);
        FleetSchemaStep::apply(db);
        FleetStatusIndexes::apply(db);
        SchemaVersion::record(db, SchemaVersion::kCurrent);
    }
}

void replaceLocalIndexes(const QSqlDatabase &db)
{
    // Dropping first removes old indexes under any name, so the current unique ones replace them
    // rather than sit beside them.
    for (const QString &name : indexesOnLocalTables(db))
        SqlStatement::execute(db, QStringLiteral("DROP INDEX %1").arg(name));
    for (const char *index : kLocalIndexes)
        SqlStatement::execute(db, QString::fromLatin1(index));
}

// Only the two program tables, with no indexes and no version record.
void createServerTables(const QSqlDatabase &db)
{
    createTable(db, kProgramInfo);
    createTable(db, kProgramAttach);
}

// A database with none of the tables yields the full list, which is how createLocalTables
// recognizes a new database.
QStringList missingLocalTables(const QSqlDatabase &db)
{
    QStringList missing;
    for (const QString &name : localTables())
        if (!hasTable(db, name))
            missing << name;
    return missing;
}

} // namespace Schema
