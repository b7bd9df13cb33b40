/*
 * Implements the task list, the send log and the operation log queries. The date options are
 * checked as the date fields check them and default to today. The send log fills the log's SQL
 * template and binds the dates. The operation log is built as its viewer's grid and is either
 * exported as a workbook or printed through Listing.
 */
#include "QueryCommands.h"

#include "CommandLine.h"
#include "Listing.h"

#include "documents/TOLEExcel.h"
#include "documents/XlsxFileWriter.h"
#include "browsers/sendlog/DateFieldCheck.h"
#include "browsers/sendlog/SendLog.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "transmission/tasks/TaskTable.h"
#include "users/UserLog.h"

#include <QTextStream>

namespace {

bool json(const CommandLine &line)
{
    return line.flag(QStringLiteral("json"));
}

// The day given by the option, checked as the date fields check it; today when the option is absent.
QString dayOption(const CommandLine &line, const QString &option, const QString &label)
{
    // Trimmed before the check; an absent option becomes today's date in TextFormat's date form.
    const QString text = line.has(option) ? line.value(option).trimmed() : TextFormat::date(Clock::today());
    // The label is passed so the check's message names the field, as the date fields' messages do.
    if (const auto problem = DateFieldCheck::problem(label, text))
        throw AppError(*problem);
    return text;
}

// The operation log's rows as its viewer's grid shows them, heading row first.
StringGrid userLogGrid(const QDate &from, const QDate &to)
{
    StringGrid grid{{"序号", "用户名", "计算机名", "计算机IP", "信息", "时间"}};
    for (QStringList row : UserLogRows(from, to)) {
        // The number is the grid's size before the append, and the heading row counts, so the
        // first log row is numbered 1.
        row.prepend(QString::number(grid.size()));
        grid << row;
    }
    return grid;
}

void exportUserLog(const StringGrid &grid, const QString &file)
{
    TOLEExcel excel;
    excel.FileName = file;
    excel.ETitle = QStringLiteral("显示屏管理系统操作日志");
    excel.ELeft_top = TextFormat::dateTime(Clock::now());
    excel.openSheet();
    excel.ExportGridToSheet(grid);
    // Written only: a command-line run has no desktop to open the workbook on.
    const QString error = XlsxFileWriter::write(excel.sheet(), file);
    if (!error.isEmpty())
        throw AppError(error);
    QTextStream(stdout) << QStringLiteral("已导出：") << file << '\n';
}

} // namespace

int QueryCommands::tasks(const CommandLine &line)
{
    // tasks clear empties the whole task table; any other second word throws, and a bare tasks
    // prints the list.
    if (line.word(1) == QLatin1String("clear")) {
        TaskTable(Database::local()).ClearAll();
        return 0;
    }
    if (line.wordCount() > 1)
        throw AppError(QStringLiteral("未知操作：tasks ") + line.word(1));
    printTaskList(json(line));
    return 0;
}

void QueryCommands::printTaskList(bool json)
{
    // Ordered by rid, so rows print in rid order.
    SqlStatement statement(Database::local(), QStringLiteral("SELECT * FROM TabTasklist ORDER BY rid"));
    statement.exec();
    Listing::fromStatement(statement).print(json);
}

int QueryCommands::sendLog(const CommandLine &line)
{
    const QString from = dayOption(line, QStringLiteral("from"), QStringLiteral("从(&B)："));
    const QString to = dayOption(line, QStringLiteral("to"), QStringLiteral("至(&E)："));
    const SendLogCondition condition = SendLog::dateCondition(from, to);
    QString text = SendLog::defaultTemplate();
    // The placeholders are replaced with all columns, the date condition and the order; the dates
    // themselves are bound as values below, not written into the text.
    text.replace(QLatin1String("$Columns"), QLatin1String("*"))
        .replace(QLatin1String("$Wherestr"), QStringLiteral(" WHERE ") + condition.text)
        .replace(QLatin1String("$Orderby"), QLatin1String(" ORDER BY SendDate"));
    SqlStatement statement(Database::local(), text);
    statement.bindAll(condition.values).exec();
    Listing::fromStatement(statement).print(json(line));
    return 0;
}

int QueryCommands::userLog(const CommandLine &line)
{
    const QString from = dayOption(line, QStringLiteral("from"), QStringLiteral("从："));
    const QString to = dayOption(line, QStringLiteral("to"), QStringLiteral("至："));
    // Parsed as yyyy-MM-dd, the form the date strings are given in.
    const StringGrid grid = userLogGrid(QDate::fromString(from, QStringLiteral("yyyy-MM-dd")),
                                        QDate::fromString(to, QStringLiteral("yyyy-MM-dd")));
    if (line.has(QStringLiteral("xlsx"))) {
        exportUserLog(grid, line.value(QStringLiteral("xlsx")));
        return 0;
    }
    // The grid's first row, the heading, becomes the columns, and the loop from 1 adds only the
    // log rows.
    Listing listing(grid.first());
    for (int row = 1; row < grid.size(); ++row)
        listing.add(grid[row]);
    listing.print(json(line));
    return 0;
}
