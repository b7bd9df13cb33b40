#pragma once

#include "data/PreparedStatements.h"
#include "data/RowInserter.h"
#include "transmission/tasks/TaskRow.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <set>
#include <tuple>
#include <vector>

// The statements producers and refreshes run on the task table TabTasklist and the program links
// they read, on the connection of the calling thread.
class TaskTable final
{
public:
    // A linked program still to be submitted to a display.
    struct PendingProgram
    {
        int programId = 0;
        QString matter;
    };

    // The rows one display has, as the equal-row check compares them (program, code, caption).
    class DisplayRows final
    {
    public:
        bool contains(const TaskRow &row) const;
        void add(const TaskRow &row);

    private:
        std::set<std::tuple<int, int, QString>> m_keys;
    };

    explicit TaskTable(QSqlDatabase db);

    // Inserts the row unless an equal row (display, program, code, caption) exists, whatever its
    // states; then answers false and fills existsLine with the log line naming the equal row.
    bool InsertTask(const TaskRow &row, QString *existsLine = nullptr) const;
    // The display's rows, read once for a producer that queues many rows for one display.
    DisplayRows RowsOf(int displayId) const;
    // InsertTask against the display's rows read before; an inserted row joins them.
    bool InsertTask(const TaskRow &row, DisplayRows &known, QString *existsLine = nullptr) const;
    // The log line naming the equal row that keeps the row out.
    static QString equalRowLine(const TaskRow &row);
    // Inserts new rows several to a statement, for producers writing many: each row's values are
    // insertValues(row).
    static RowInserter rowInserter(const QSqlDatabase &db);
    static QVariantList insertValues(const TaskRow &row);
    // The display's programs not in the recycle bin whose link is not submitted, in play order.
    std::vector<PendingProgram> ProgramsToSubmit(int displayId) const;
    // How many programs ProgramsToSubmit gives, counted by the database.
    int ProgramsToSubmitCount(int displayId) const;
    void ClearAll() const;
    // Marks every submitted row carrying the transaction number received; a row still waiting to be
    // submitted is never marked.
    void MarkReceived(int cmdId) const;
    int RowCount() const;

    // "'text'" with apostrophes doubled, the form in which texts appear in log lines.
    static QString quoted(const QString &text);

private:
    QSqlDatabase m_db;
    // A producer inserts thousands of rows through one table object.
    mutable PreparedStatements m_rowStatements;
};
