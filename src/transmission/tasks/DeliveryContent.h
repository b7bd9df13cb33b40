#pragma once

#include "data/SqlStatement.h"

#include <QString>
#include <QStringList>

// The content hash of what one item sent to a display carries, so that a delivery counts only for
// the content it took: a program, play list, schedule or brightness changed since no longer
// matches. Computed the same way when a task is queued and when the fleet's status is worked out.
namespace DeliveryContent {

// The fields of Tab_ProgramInfo that go into a program packet: the page (through PI_Hash, which
// covers the document and its page image), the program number, effect, speed, stay time and period.
// The texts are read as their UTF-8 bytes, which is what is hashed: a fleet has thousands of
// programs, and no text is converted on the way.
struct Program
{
    QByteArray pageHash;
    int single = 0;
    int enterModel = 0;
    int step = 0;
    int stayTime = 0;
    QByteArray startDate;
    QByteArray startTime;
    QByteArray endDate;
    QByteArray endTime;
};

// The columns Program is read from, in its order, for a select on Tab_ProgramInfo of the database.
QString programColumns(const QSqlDatabase &db);
// The program whose programColumns() start at column first of the current row of a RowReader or
// an SqlStatement.
template <typename Row> Program programAt(const Row &row, int first)
{
    return {row.bytes(first),       row.integer(first + 1), row.integer(first + 2),
            row.integer(first + 3), row.integer(first + 4), row.bytes(first + 5),
            row.bytes(first + 6),   row.bytes(first + 7),   row.bytes(first + 8)};
}

QString programHash(const Program &program);
// The play list's entries as the play list command sends them.
QString playListHash(const QStringList &entries);
QString scheduleHash(const QString &schedule);
QString brightnessHash(int level);
// A command that carries nothing beyond its caption (power, time sync, reset, ...).
QString commandHash(const QString &caption);

} // namespace DeliveryContent
