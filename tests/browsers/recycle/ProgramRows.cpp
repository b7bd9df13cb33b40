/*
 * Helpers that write program rows and their display links straight into Tab_ProgramInfo and
 * Tab_ProgramAttach, and read a program's state and row counts back. The recycle bin tests use
 * them on the local database and on the server copy alike.
 */
#include "ProgramRows.h"

#include "data/SqlStatement.h"

namespace {

// The table name is put into the text; only the program id is bound. A query that returns no row
// gives 0.
int countRows(const QSqlDatabase &db, const QString &table, int programId)
{
    SqlStatement count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PI_ID=?").arg(table));
    count.bind(programId).exec();
    return count.next() ? count.value(0).toInt() : 0;
}

} // namespace

namespace ProgramRows {

void seedRecycleBin(const QSqlDatabase &db)
{
    // Two programs in the bin with play orders 3 and 2, so the bin lists program 3 before program
    // 1. Every program links to displays 7 and 8, six links in all.
    insertProgram(db, 1, QStringLiteral("回收站"), 3);
    insertProgram(db, 2, QStringLiteral("正常"), 1);
    insertProgram(db, 3, QStringLiteral("回收站"), 2);
    for (int program : {1, 2, 3})
        for (int display : {7, 8})
            insertLink(db, program, display);
}

void insertProgram(const QSqlDatabase &db, int id, const QString &state, int lineSpace)
{
    // Every column is derived from the id so tests can predict the listed text. For example, id 3
    // gives PI_Single 13 and day 3 of the month in PI_DateTime; id % 10 keeps that day one digit.
    // The apostrophe in PI_Matter checks that the text passes through binding unchanged.
    SqlStatement::execute(db,
                          QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID, PI_Matter, PI_DateTime, PI_Single, "
                                         "PI_LineSpace, StartDate, EndDate, IsSend, Custom2) "
                                         "VALUES (?,?,?,?,?,?,?,?,?)"),
                          {id, QStringLiteral("节目'%1").arg(id), QStringLiteral("2026-03-0%1 08:30:00").arg(id % 10),
                           id + 10, lineSpace, QStringLiteral("2026-03-01"), QStringLiteral("2026-12-31"),
                           QStringLiteral("是"), state});
}

void insertLink(const QSqlDatabase &db, int programId, int displayId)
{
    SqlStatement::execute(db, QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID, DI_ID) VALUES (?,?)"),
                          {programId, displayId});
}

QString state(const QSqlDatabase &db, int programId)
{
    SqlStatement select(db, QStringLiteral("SELECT Custom2 FROM Tab_ProgramInfo WHERE PI_ID=?"));
    select.bind(programId).exec();
    // An empty text means there is no such row.
    return select.next() ? select.value(0).toString() : QString();
}

int programCount(const QSqlDatabase &db, int programId)
{
    return countRows(db, QStringLiteral("Tab_ProgramInfo"), programId);
}

int linkCount(const QSqlDatabase &db, int programId)
{
    return countRows(db, QStringLiteral("Tab_ProgramAttach"), programId);
}

} // namespace ProgramRows
