#pragma once

#include <QSqlDatabase>
#include <QString>

// Program rows and display links written straight into a database, and read back, for the
// recycle bin's tests.
namespace ProgramRows {

void insertProgram(const QSqlDatabase &db, int id, const QString &state, int lineSpace);
void insertLink(const QSqlDatabase &db, int programId, int displayId);
// Custom2 of the program, or an empty text when there is no such row.
QString state(const QSqlDatabase &db, int programId);
int programCount(const QSqlDatabase &db, int programId);
int linkCount(const QSqlDatabase &db, int programId);

} // namespace ProgramRows
