/*
 * Helpers for tests that insert groups, displays, programs and program-display links with fixed
 * values for the other columns, and count rows. Every value is bound, so names with quotes are
 * stored unchanged.
 */
#pragma once

#include "data/SqlStatement.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Rows written straight into the tables, so that tests of readers do not depend on the writers.
namespace DisplayRows {

// parentId is a QVariant so a test can store a null GI_PID as well as the default 0.
inline void addGroup(const QSqlDatabase &db, int id, const QString &name, const QVariant &parentId = 0)
{
    SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (?,?,?)", {id, name, parentId});
}

// Stores DI_IsNet=1 and a 160x128 size, and puts the GPRS number in DI_IP. The default schedule
// holds three windows each ending in a comma, the last one 99:99-99:99.
inline void addDisplay(const QSqlDatabase &db, int id, const QString &name, const QString &gprsNumber, int groupId,
                       const QString &schedule = "07:00-09:30,16:30-19:00,99:99-99:99,")
{
    SqlStatement::execute(
        db,
        "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IsNet,DI_IP,DI_Width,DI_Height,DI_OnTime,"
        "DI_OffTime,DI_ComTrueIP,DI_Company) values (?,?,?,1,?,160,128,?,'','','')",
        {id, groupId, name, gprsNumber, schedule});
}

inline void addProgram(const QSqlDatabase &db, int programId)
{
    // The program text is P followed by the id, for example P12 for id 12.
    SqlStatement::execute(db, "insert into Tab_ProgramInfo (PI_ID,PI_Matter,Custom2) values (?,?,'正常')",
                          {programId, QString("P%1").arg(programId)});
}

inline void link(const QSqlDatabase &db, int programId, int displayId)
{
    SqlStatement::execute(db, "insert into Tab_ProgramAttach (PI_ID,DI_ID) values (?,?)", {programId, displayId});
}

// The condition is pasted into the SQL and its ? placeholders are filled from values in order;
// returns -1 when no row comes back.
inline int count(const QSqlDatabase &db, const QString &table, const QString &condition = "1=1",
                 const QVariantList &values = {})
{
    SqlStatement s(db, QString("select count(*) from %1 where %2").arg(table, condition));
    for (const QVariant &v : values)
        s.bind(v);
    s.exec();
    return s.next() ? s.value(0).toInt() : -1;
}

} // namespace DisplayRows
