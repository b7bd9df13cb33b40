#pragma once

#include "displays/DisplayRecord.h"

#include <QSqlDatabase>

#include <optional>

class SqlStatement;
struct DisplayColumns;

// Reads and writes display records in Tab_DisplayInfo for the display editor and the tree commands.
// Every method throws DbError when the database refuses a statement.
class DisplayStore final
{
public:
    explicit DisplayStore(const QSqlDatabase &db);

    std::optional<DisplayRecord> load(int displayId) const;
    // The id of the first display with exactly this name.
    std::optional<int> idByName(const QString &name) const;
    // True when a display other than exceptId (when given) has this name.
    bool nameTaken(const QString &name, std::optional<int> exceptId) const;
    bool gprsNumberTaken(const QString &gprsNumber) const;
    int nextId() const;

    // A new display, with the fixed columns of a new record (DI_Port 27694).
    void insert(const DisplayRecord &record) const;
    // A new display under the next free id (NextTableId), taken again should another desk insert
    // the same id first; returns the id.
    int insertNew(DisplayRecord record) const;
    // Rewrites every column of an existing display (DI_Port becomes 5005).
    void update(const DisplayRecord &record) const;

    // How many displays the register holds: what the whole-fleet edits below rewrite.
    int count() const;
    void setScheduleOfAll(const QString &schedule) const;
    void setBrightnessOfAll(int brightness) const;

    // The record in the current row of a "select * from Tab_DisplayInfo ..." statement.
    static DisplayRecord read(const SqlStatement &row, const DisplayColumns &at);

private:
    QSqlDatabase m_db;
};
