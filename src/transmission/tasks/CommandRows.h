#pragma once

#include "data/RowInserter.h"
#include "transmission/tasks/DeliveryHistory.h"
#include "transmission/tasks/DisplaySelection.h"
#include "transmission/tasks/TaskTable.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

class Transaction;

// The task rows one operator command writes, numbered on from its first transaction number, each
// with its delivery history entry and stamped with who queued it. Rows are written several to a
// statement; commit() writes the last of them.
class CommandRows final
{
public:
    using Log = std::function<void(const QString &line)>;
    // What add does with a row whose equal row exists: logs it and leaves it out, or re-arms the
    // equal row: sets it back to "未提交" under the fresh number.
    enum class EqualRows { Refuse, Rearm };

    CommandRows(const QSqlDatabase &db, int firstNumber, Log equalRowLine, EqualRows equalRows = EqualRows::Refuse);

    // The display's rows, read once for all the rows the command queues for it.
    TaskTable::DisplayRows rowsOf(int displayId);
    // Inserts the row unless an equal one exists, which is refused or re-armed as the rows were
    // made to; the number is used up either way.
    void add(TaskTable::DisplayRows &known, const DisplaySelection::Display &display, const QString &cmdStr,
             const QString &matter, int cmd, int programId);

    // Writes the rows still held and the next number as "MaxTransNo", then commits. Throws DbError.
    void commit(Transaction &transaction);

    int nextNumber() const { return m_next; }
    // The rows add re-armed, by rid.
    const std::vector<int> &rearmed() const { return m_rearmed; }
    // The displays given at least one new row.
    int displayCount() const { return static_cast<int>(m_displays.size()); }
    // The operation-log line of the command: the caption and how many displays it reached.
    static QString operationLine(const QString &caption, int displayCount);
    // The sentence for the log view and the status bar naming the rows an equal row kept out;
    // empty when none was.
    QString refusedLine(const QString &caption) const;

private:
    TaskRow newRow(const DisplaySelection::Display &display, const QString &cmdStr, const QString &matter, int cmd,
                   int programId);
    void insert(TaskTable::DisplayRows &known, const TaskRow &row);
    void writeTasks();
    void rearm(const TaskRow &row);

    QSqlDatabase m_db;
    TaskTable m_tasks;
    RowInserter m_newTasks;
    // The displays with new rows not yet written.
    std::set<int> m_heldDisplays;
    DeliveryHistory m_history;
    Log m_equalRowLine;
    EqualRows m_equalRows;
    // "名称" or "名称「节目」" of each row an equal row kept out.
    QStringList m_refused;
    QString m_operator;
    QString m_desk;
    QString m_now;
    int m_next;
    std::set<int> m_displays;
    std::vector<int> m_rearmed;
};
