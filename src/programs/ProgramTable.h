#pragma once

#include "data/SqlStatement.h"

#include <QSize>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The statements on the program table that the console's program commands and marqueelinkctl
// both run, on the calling thread's local connection.
class ProgramTable final
{
public:
    static constexpr int kMaxPrograms = 80;

    // The id a new program gets: the lowest free PI_ID.
    static int nextProgramId();
    // True when a new program's id would be above kMaxPrograms.
    static bool full();
    static QString fullMessage();
    // The program page of a display: its width, and its height without the 16-row clock strip;
    // nothing when the display does not exist.
    static std::optional<QSize> programPageOf(int displayId);
    // Marks the program as moved to the recycle bin, under the database write lock; throws DbError.
    static void moveToRecycleBin(int programId);
};

// The programs not in the recycle bin, in play order: the rows of the all-programs list.
class ActiveProgramsQuery final
{
public:
    // Runs the statement; throws DbError.
    ActiveProgramsQuery();

    SqlStatement &statement() { return m_statement; }

private:
    SqlStatement m_statement;
};
