#pragma once

#include "programs/saving/ProgramRow.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>

#include <optional>

// The statements with which the program editor reads and writes program rows and their display
// links. Values are always bound; callers take the database write lock around the writes.
class ProgramRecords final
{
public:
    explicit ProgramRecords(const QSqlDatabase &db);

    std::optional<QSqlRecord> programRow(int programId) const;
    bool nameExists(const QString &name) const;
    bool numberExists(int number) const;
    bool playPositionExists(int lineSpace) const;
    // The display's largest PA_OrderID, 0 when it has no links.
    int MaxOrderIdOfDisplay(int displayId) const;
    bool linkExists(int displayId, int programId) const;
    // DI_ID of every link of the program, in the order the database returns them.
    QList<int> linkedDisplays(int programId) const;

    void insertProgram(int programId, const ProgramRow &row, const QString &savedAt) const;
    // False when the row is gone.
    bool updateProgram(int programId, const ProgramRow &row, const QString &savedAt) const;
    void insertLink(int programId, int displayId, int orderId) const;
    void resetLink(int displayId, int programId) const;
    void deleteLink(int displayId, int programId) const;

private:
    QSqlDatabase m_db;
};
