/*
 * Replays a fixed list of SQL statements, written for SQLite, on an empty database and then adds
 * two program rows whose archive columns hold recognisable byte strings. On PostgreSQL each
 * statement is rewritten before it runs. The two archive helpers are public so tests can compare
 * what a later step kept against what create() stored.
 */
#include "VersionOneDatabase.h"

#include "data/SqlStatement.h"

namespace {

// As that version wrote them, for SQLite; PostgreSQL takes its own names for two types.
const char *const kStatements[] = {
    "CREATE TABLE Tab_DisplayInfo (DI_ID INTEGER, GI_ID INTEGER, DI_Name TEXT, DI_IsSCL INTEGER, DI_IsNet INTEGER, "
    "DI_IP TEXT, DI_Port INTEGER, DI_Baudrate INTEGER, DI_Width INTEGER, DI_Height INTEGER, DI_Delay INTEGER, "
    "DI_IsOnOff INTEGER, DI_OnTime TEXT, DI_OffTime TEXT, DI_Auditing INTEGER, DI_ComTrueIP TEXT, "
    "DI_Company TEXT, DI_Special TEXT)",
    "CREATE TABLE Tab_GroupInfo (GI_ID INTEGER, GI_Name TEXT, GI_PID INTEGER)",
    "CREATE TABLE Tab_ProgramInfo (PI_ID INTEGER, PI_Width INTEGER, PI_Height INTEGER, PI_EnterModel INTEGER, "
    "PI_Step INTEGER, PI_StayTime INTEGER, PI_Single INTEGER, PI_LineSpace INTEGER, PI_PlaceRAL INTEGER, "
    "PI_PlaceUAD INTEGER, PI_Matter TEXT, PI_DateTime TEXT, StartDate TEXT, StartTime TEXT, EndDate TEXT, "
    "EndTime TEXT, IsSend TEXT, Custom1 TEXT, Custom2 TEXT, PI_File BLOB, PI_Bmp BLOB)",
    "CREATE TABLE Tab_ProgramAttach (PI_ID INTEGER, DI_ID INTEGER, PA_OrderID INTEGER, PA_Auditing INTEGER, "
    "PA_Updated INTEGER, PA_SubmitState TEXT, PA_SendState TEXT, PA_SendDate TEXT, Custom1 TEXT)",
    "CREATE TABLE TabTasklist (rid INTEGER PRIMARY KEY AUTOINCREMENT, CMDID INTEGER, DI_ID INTEGER, PI_ID INTEGER, "
    "PI_CMD INTEGER, DI_GPRSNum TEXT, DI_Name TEXT, PI_Matter TEXT, PI_CMDSTR TEXT, SubmitState TEXT, "
    "SendState TEXT, SendDate TEXT)",
    "CREATE TABLE Tab_SendLog (DI_ID INTEGER, PI_ID INTEGER, PI_Single INTEGER, DI_Name TEXT, PI_Matter TEXT, "
    "Result TEXT, SendDate TEXT, Remark TEXT)",
    "CREATE TABLE Tab_UserInfo (U_Name TEXT, U_PassWord TEXT, U_Type INTEGER)",
    "CREATE TABLE Tab_UserLog (U_Name TEXT, UL_IP TEXT, UL_Computer TEXT, UL_Information TEXT, UL_DateTime TEXT)",
    "CREATE TABLE tabparameter (fieldname TEXT, fieldvalue INTEGER, fieldtext TEXT, remark TEXT)",
    "CREATE TABLE Tab_BillAttach (BA_ID INTEGER, PI_ID INTEGER, BA_Remark TEXT)",
    "CREATE INDEX IF NOT EXISTS ix_displayinfo_id ON Tab_DisplayInfo (DI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_programinfo_id ON Tab_ProgramInfo (PI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_programattach_pi ON Tab_ProgramAttach (PI_ID, DI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_programattach_di ON Tab_ProgramAttach (DI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_tasklist_cmdid ON TabTasklist (CMDID)",
    "CREATE INDEX IF NOT EXISTS ix_tasklist_task ON TabTasklist (DI_ID, PI_ID, PI_CMD)",
    "CREATE INDEX IF NOT EXISTS ix_displayinfo_group ON Tab_DisplayInfo (GI_ID)",
    "CREATE INDEX IF NOT EXISTS ix_sendlog_date ON Tab_SendLog (SendDate)",
    "CREATE INDEX IF NOT EXISTS ix_userlog_date ON Tab_UserLog (UL_DateTime)",
    "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name,GI_PID) VALUES (1,'北区',0)",
    "INSERT INTO Tab_GroupInfo (GI_ID,GI_Name,GI_PID) VALUES (2,'北门',1)",
    "INSERT INTO Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP) VALUES (1,1,'甲','BX-GP000001')",
    "INSERT INTO Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP) VALUES (2,2,'乙','BX-GP000002')",
    "INSERT INTO tabparameter (fieldname,fieldvalue,fieldtext,remark) VALUES ('MaxTransNo',41,'','')",
};

} // namespace

namespace VersionOneDatabase {

// Built from the id, so the two programs' archives differ; program 1 gives "document archive of
// 1".
QByteArray documentArchive(int programId)
{
    return "document archive of " + QByteArray::number(programId);
}

// Same pattern with its own prefix, so the two archive columns of one row never match each other.
QByteArray pageImageArchive(int programId)
{
    return "page image archive of " + QByteArray::number(programId);
}

// Statements run in array order: tables first, then their indexes and rows. The program rows are
// inserted apart from the list because their archives are bound as byte values, which the literal
// statements cannot carry.
void create(const QSqlDatabase &db)
{
    // Only the QPSQL driver name triggers the rewrite; any other driver gets the statements
    // exactly as written.
    const bool postgres = db.driverName() == QLatin1String("QPSQL");
    for (const char *statement : kStatements) {
        // Decoded as UTF-8 because several inserts hold Chinese names.
        QString text = QString::fromUtf8(statement);
        // Two substitutions only: the autoincrement key of TabTasklist becomes SERIAL and the two
        // BLOB columns of Tab_ProgramInfo become BYTEA; every other statement runs unchanged on
        // both systems.
        if (postgres)
            text.replace(QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"), QLatin1String("SERIAL PRIMARY KEY"))
                .replace(QLatin1String("BLOB"), QLatin1String("BYTEA"));
        SqlStatement::execute(db, text);
    }
    // Ids 1 and 2 match the two display rows, but no Tab_ProgramAttach row links them; PI_Matter
    // becomes 节目1 and 节目2, and the archive columns come from the two helpers above.
    for (int id : {1, 2})
        SqlStatement::execute(
            db, QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Matter,PI_File,PI_Bmp) VALUES (?,?,?,?)"),
            {id, QStringLiteral("节目%1").arg(id), documentArchive(id), pageImageArchive(id)});
}

} // namespace VersionOneDatabase
