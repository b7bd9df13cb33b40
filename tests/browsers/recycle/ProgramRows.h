#pragma once

#include <QSqlDatabase>
#include <QString>

// Program rows and display links written straight into a database, and read back, for the
// recycle bin's tests.
namespace ProgramRows {

// Programs 1 (play order 3) and 3 (play order 2) in the bin, program 2 live, each linked to
// displays 7 and 8.
void seedRecycleBin(const QSqlDatabase &db);
void insertProgram(const QSqlDatabase &db, int id, const QString &state, int lineSpace);
void insertLink(const QSqlDatabase &db, int programId, int displayId);
// Custom2 of the program, or an empty text when there is no such row.
QString state(const QSqlDatabase &db, int programId);
int programCount(const QSqlDatabase &db, int programId);
int linkCount(const QSqlDatabase &db, int programId);

} // namespace ProgramRows
