/*
 * Imports a table of displays all or nothing. importRows finds the header row and maps its
 * columns, then opens a write transaction. It feeds every non-blank row to a RowImporter, which
 * reads the fields, checks them against the register and the rows above, resolves or creates the
 * group, and inserts the display. Failures are collected per line instead of stopping at the first
 * one, so the report lists every bad row. The transaction is committed only when no row failed.
 */
#include "displays/import/DisplayImport.h"

#include "common/AppError.h"
#include "data/Transaction.h"
#include "displays/DisplayStore.h"
#include "displays/DisplayValidation.h"
#include "displays/import/DisplayImportColumns.h"
#include "displays/import/DisplayTableFile.h"
#include "displays/import/ImportGroups.h"
#include "displays/import/ScheduleText.h"

#include <QSet>

#include <algorithm>

namespace {

using Field = DisplayImportColumns::Field;

// The editor's number boxes: what they can hold.
struct NumberField
{
    Field field;
    // Member pointer to the DisplayRecord field that the parsed value is written to, so one loop
    // handles all three number columns.
    int DisplayRecord::*member;
    // Inclusive bounds: for Width, 16 and 160 pass, while 15 and 161 fail.
    int lowest;
    int highest;
};

constexpr NumberField kNumberFields[] = {
    {Field::Width, &DisplayRecord::width, 16, 160},
    {Field::Height, &DisplayRecord::height, 16, 128},
    {Field::Brightness, &DisplayRecord::brightness, 0, 15},
};

const QString kNameTaken = QStringLiteral("已经存在相同名称的显示屏，请确认！");
const QString kNumberTaken = QStringLiteral("您指定的GPRS编号已存在，请重新输入!");

// Whitespace-only cells count as empty, and a row with no cells is also blank.
bool isBlank(const TableRow &row)
{
    return std::all_of(row.cells.begin(), row.cells.end(),
                       [](const QString &cell) { return cell.trimmed().isEmpty(); });
}

// Checks and adds one row after another inside the import's transaction, so that each row is also
// checked against the rows added above it.
class RowImporter final
{
public:
    RowImporter(const QSqlDatabase &db, const DisplayImportColumns &columns)
        : m_store(db)
        , m_groups(db)
        , m_columns(columns)
    {
    }

    // Why the row was not added; nothing when it was.
    std::optional<QString> add(const QStringList &cells)
    {
        DisplayRecord draft;
        const std::optional<QString> unreadable = readFields(cells, draft);
        // Membership is tested before this row's values are added, so a row never collides with
        // itself. Values are recorded even when the row fails later, so a repeat further down
        // still reports the duplicate.
        const bool nameSeen = m_names.contains(draft.name);
        const bool numberSeen = m_numbers.contains(draft.gprsNumber);
        m_names.insert(draft.name);
        m_numbers.insert(draft.gprsNumber);
        // Unreadable numbers or schedules are reported before any database check is made.
        if (unreadable)
            return unreadable;
        if (const std::optional<QString> failure = checkAgainstRegister(draft, nameSeen, numberSeen))
            return failure;
        // The group is resolved only after every other check has passed, so a failing row creates
        // no group.
        const std::variant<int, QString> group = m_groups.resolve(m_columns.cell(cells, Field::Group));
        if (const QString *failure = std::get_if<QString>(&group))
            return *failure;
        draft.groupId = std::get<int>(group);
        // The id is taken just before the insert, after the earlier rows of this import were
        // inserted in the same transaction.
        draft.id = m_store.nextId();
        m_store.insert(draft);
        return std::nullopt;
    }

    int groupsCreated() const { return m_groups.created(); }

private:
    // Name and number are read whatever else fails.
    std::optional<QString> readFields(const QStringList &cells, DisplayRecord &draft) const
    {
        draft.name = m_columns.cell(cells, Field::Name);
        draft.gprsNumber = m_columns.cell(cells, Field::GprsNumber);
        draft.installPlace = m_columns.cell(cells, Field::InstallPlace);
        draft.mobileNumber = m_columns.cell(cells, Field::Mobile);
        draft.remark = m_columns.cell(cells, Field::Remark);
        for (const NumberField &number : kNumberFields) {
            const QString text = m_columns.cell(cells, number.field);
            // An empty cell leaves the member at the value DisplayRecord starts with.
            if (text.isEmpty())
                continue;
            bool ok = false;
            // The member is written before the range test. Example: width text "200" sets 200,
            // which exceeds 160, so the message names the width header with 16, 160 and 200.
            draft.*number.member = text.toInt(&ok);
            if (!ok || draft.*number.member < number.lowest || draft.*number.member > number.highest)
                return QStringLiteral("%1须为 %2 到 %3 之间的整数：%4")
                    .arg(DisplayImportColumns::headers()[number.field])
                    .arg(number.lowest)
                    .arg(number.highest)
                    .arg(text);
        }
        const QString scheduleText = m_columns.cell(cells, Field::Schedule);
        const std::optional<QString> schedule = ScheduleText::parse(scheduleText);
        if (!schedule)
            return QStringLiteral("定时开关时间段应为至多三段 hh:mm-hh:mm，以逗号分隔：") + scheduleText;
        draft.schedule = *schedule;
        return std::nullopt;
    }

    // The editor's checks of a new display, with the rows above this one counted as stored, even
    // those that failed: a name or number given twice is wrong whichever of the two rows is mended.
    std::optional<QString> checkAgainstRegister(const DisplayRecord &draft, bool nameSeen, bool numberSeen) const
    {
        // Passing no edited id makes the name check search all stored displays, as it does for a
        // new display.
        if (const auto failure = DisplayValidation::firstFailure(draft, m_store, std::nullopt))
            return failure->message;
        if (nameSeen)
            return kNameTaken;
        // Unlike the editor's checks, this one also requires the number to be unique, both among
        // earlier rows and in the register.
        if (numberSeen || m_store.gprsNumberTaken(draft.gprsNumber))
            return kNumberTaken;
        return std::nullopt;
    }

    DisplayStore m_store;
    ImportGroups m_groups;
    const DisplayImportColumns &m_columns;
    QSet<QString> m_names;
    QSet<QString> m_numbers;
};

} // namespace

DisplayImport::DisplayImport(QSqlDatabase db)
    : m_db(std::move(db))
{
}

DisplayImportReport DisplayImport::importFile(const QString &path)
{
    return importRows(DisplayTableFile::read(path));
}

DisplayImportReport DisplayImport::importRows(const TableRows &rows)
{
    // Leading blank rows are skipped; the first row with any non-blank cell becomes the header.
    const auto header = std::find_if_not(rows.begin(), rows.end(), isBlank);
    if (header == rows.end())
        throw AppError(QStringLiteral("文件中没有表头行"));
    DisplayImportReport report;
    const DisplayImportColumns columns(header->cells);
    if (!columns.problems().isEmpty()) {
        // A bad header is reported against its own line and ends the import before the transaction
        // is opened.
        report.badRows.append({header->line, columns.problems().join(QStringLiteral("；"))});
        return report;
    }
    // The transaction is opened before the RowImporter, so every read and insert it makes,
    // including the group index built in its constructor, happens under the write lock.
    Transaction transaction(m_db, Transaction::Lock::Write);
    RowImporter importer(m_db, columns);
    int added = 0;
    // Rows after a failure are still checked, so one run reports every bad row.
    for (auto row = header + 1; row != rows.end(); ++row) {
        if (isBlank(*row))
            continue;
        if (const std::optional<QString> failure = importer.add(row->cells))
            report.badRows.append({row->line, *failure});
        else
            ++added;
    }
    // Returning before commit() leaves displaysAdded and groupsAdded at 0.
    if (!report.succeeded())
        return report;
    transaction.commit();
    report.displaysAdded = added;
    report.groupsAdded = importer.groupsCreated();
    return report;
}
