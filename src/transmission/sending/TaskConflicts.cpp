/*
 * Finds the not-yet-submitted TabTasklist rows that a new command contradicts for the given
 * displays, and deletes them on replace. find reads every waiting row in rid order. It keeps the
 * rows whose display is among the given ones and for which contradiction returns a text. lines
 * formats the found conflicts for the confirmation as display name and text.
 */
#include "transmission/sending/TaskConflicts.h"

#include "data/SqlStatement.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskWords.h"

#include <map>

TaskConflicts::TaskConflicts(const QSqlDatabase &db)
    : m_db(db)
{
}

QString TaskConflicts::contradiction(int code, const QString &caption, int waitingCode, const QString &waitingCaption,
                                     const QString &waitingMatter)
{
    // Power contradicts a waiting power row with another caption; the same caption is no conflict.
    // Schedule and brightness clash with any waiting row of the same code. Deleting programs
    // clashes with a waiting program send. Every other code returns empty.
    switch (code) {
    case TaskCommand::Power:
        if (waitingCode == TaskCommand::Power && waitingCaption != caption)
            return QStringLiteral("「%1」尚未提交，与「%2」相反").arg(waitingCaption, caption);
        return {};
    case TaskCommand::Schedule:
    case TaskCommand::Brightness:
        if (waitingCode == code)
            return QStringLiteral("已有一条「%1」尚未提交").arg(waitingCaption);
        return {};
    case TaskCommand::DeletePrograms:
        if (waitingCode == TaskCommand::Program)
            return QStringLiteral("节目「%1」尚未发送，将被删除").arg(waitingMatter);
        return {};
    default:
        return {};
    }
}

std::vector<TaskConflicts::Conflict> TaskConflicts::find(int code, const QString &caption,
                                                         const std::vector<DisplaySelection::Display> &displays) const
{
    std::map<int, QString> names;
    // A duplicate display id keeps its first name, because emplace does not overwrite.
    for (const DisplaySelection::Display &display : displays)
        names.emplace(display.id, display.name);
    std::vector<Conflict> conflicts;
    SqlStatement waiting(m_db,
                         QStringLiteral("SELECT rid,DI_ID,PI_CMD,PI_CMDSTR,PI_Matter FROM TabTasklist "
                                        "WHERE SubmitState=? ORDER BY rid"));
    waiting.bind(TaskWords::kNotSubmitted).exec();
    while (waiting.next()) {
        // Rows of displays outside the selection are skipped. Columns are read by position, in the
        // order of the SELECT list.
        const auto name = names.find(waiting.value(1).toInt());
        if (name == names.end())
            continue;
        const QString text = contradiction(code, caption, waiting.value(2).toInt(), waiting.value(3).toString(),
                                           waiting.value(4).toString());
        // An empty text means no conflict, so such rows are not collected.
        if (!text.isEmpty())
            conflicts.push_back({waiting.value(0).toInt(), name->second, text});
    }
    return conflicts;
}

// Runs one delete per conflict. The SubmitState condition keeps any row that was submitted between
// find and replace.
void TaskConflicts::replace(const std::vector<Conflict> &conflicts) const
{
    for (const Conflict &conflict : conflicts)
        SqlStatement::execute(m_db, QStringLiteral("DELETE FROM TabTasklist WHERE rid=? AND SubmitState=?"),
                              {conflict.rid, TaskWords::kNotSubmitted});
}

QStringList TaskConflicts::lines(const std::vector<Conflict> &conflicts)
{
    QStringList lines;
    for (const Conflict &conflict : conflicts)
        lines << QStringLiteral("%1：%2").arg(conflict.displayName, conflict.text);
    return lines;
}
