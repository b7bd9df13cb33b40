/*
 * Implements the display register commands on the local database: a listing, plus add, edit,
 * delete and import actions chosen by the second word. add and edit share one path: a record is
 * started from defaults or from the stored row, applyOptions overwrites only the fields the line
 * names, DisplayValidation checks it, and the store writes it. After a successful write a user-log
 * entry is recorded. Store failures are rethrown as AppError with a fixed message; each successful
 * change prints one line to standard output.
 */
#include "DisplayCommands.h"

#include "CommandLine.h"
#include "GroupLookup.h"
#include "Listing.h"

#include "common/AppError.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "displays/DisplayDeletion.h"
#include "displays/DisplayColumns.h"
#include "displays/DisplayStore.h"
#include "displays/DisplayValidation.h"
#include "displays/GroupStore.h"
#include "displays/OnOffSchedule.h"
#include "displays/import/DisplayImport.h"
#include "users/UserLog.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

void say(const QString &text)
{
    QTextStream(stdout) << text << '\n';
}

void validate(const DisplayRecord &draft, const DisplayStore &store, std::optional<int> editedId)
{
    // Only the first failing check is reported.
    if (const auto failure = DisplayValidation::firstFailure(draft, store, editedId))
        throw AppError(failure->message);
}

// The stored form of a schedule typed as "hh:mm-hh:mm,hh:mm-hh:mm,hh:mm-hh:mm"; missing slots
// take their defaults as in the editor.
QString scheduleOf(const QString &text)
{
    OnOffSchedule::Slots slotTexts;
    // Commas split the slots and empty parts are dropped, so "08:00-20:00,,09:00-21:00" fills
    // slots 0 and 1, not 0 and 2; parts beyond kSlotCount are ignored.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < OnOffSchedule::kSlotCount && i < parts.size(); ++i)
        slotTexts[i] = parts[i].trimmed();
    return OnOffSchedule::build(slotTexts);
}

} // namespace

int DisplayCommands::list(const CommandLine &line)
{
    const QSqlDatabase db = Database::local();
    // Built once, then used to resolve each row's group id to a name.
    const GroupLookup groups{GroupStore(db)};
    Listing listing(
        {"id", "name", "number", "group", "width", "height", "brightness", "schedule", "place", "mobile", "remark"});
    // Rows come in id order; the column positions are resolved once, after exec and before reading
    // any row.
    SqlStatement statement(db, QStringLiteral("select * from Tab_DisplayInfo order by DI_ID"));
    statement.exec();
    const DisplayColumns columns(statement);
    while (statement.next()) {
        const DisplayRecord r = DisplayStore::read(statement, columns);
        // Field order matches the header names given to Listing.
        listing.add({QString::number(r.id), r.name, r.gprsNumber, groups.nameOf(r.groupId), QString::number(r.width),
                     QString::number(r.height), QString::number(r.brightness), r.schedule, r.installPlace,
                     r.mobileNumber, r.remark});
    }
    listing.print(line.flag(QStringLiteral("json")));
    return 0;
}

int DisplayCommands::run(const CommandLine &line)
{
    return line.runAction({{QStringLiteral("add"), add},
                           {QStringLiteral("edit"), edit},
                           {QStringLiteral("delete"), remove},
                           {QStringLiteral("import"), importFile}});
}

int DisplayCommands::add(const CommandLine &line)
{
    const DisplayStore store(Database::local());
    DisplayRecord draft;
    // The placeholder number and the default schedule stand until options overwrite them.
    draft.gprsNumber = DisplayValidation::kPlaceholderGprsNumber;
    draft.schedule = scheduleOf(QString());
    applyOptions(line, draft);
    // The duplicate-number check runs only after validation passes, and only on add.
    validate(draft, store, std::nullopt);
    if (store.gprsNumberTaken(draft.gprsNumber))
        throw AppError(QStringLiteral("您指定的GPRS编号已存在，请重新输入!"));
    try {
        // The store's own error text is dropped here in favour of the fixed save-failure message.
        store.insertNew(draft);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("显示屏信息保存失败！"));
    }
    say(QStringLiteral("显示屏信息保存成功！"));
    WriteUserLog(QString(), QStringLiteral("增加显示屏"));
    return 0;
}

int DisplayCommands::edit(const CommandLine &line)
{
    // Word 2, because words 0 and 1 are "display edit".
    const QString name = line.requiredWord(2, QStringLiteral("显示屏名称"));
    const DisplayStore store(Database::local());
    const std::optional<int> id = store.idByName(name);
    // An unknown name and an id with no loadable row both end in the same not-found error.
    std::optional<DisplayRecord> record = id ? store.load(*id) : std::nullopt;
    if (!record)
        throw AppError(QStringLiteral("当前显示屏[") + name + QStringLiteral("]不存在！"));
    applyOptions(line, *record);
    validate(*record, store, id);
    try {
        store.update(*record);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("显示屏信息保存失败！"));
    }
    say(QStringLiteral("显示屏信息保存成功！"));
    WriteUserLog(name, QStringLiteral("修改显示屏"));
    return 0;
}

int DisplayCommands::remove(const CommandLine &line)
{
    const QString name = line.requiredWord(2, QStringLiteral("显示屏名称"));
    const std::optional<int> id = DisplayStore(Database::local()).idByName(name);
    if (!id)
        throw AppError(QStringLiteral("当前显示屏[") + name + QStringLiteral("]不存在！"));
    try {
        // Unlike add and edit, a deletion failure keeps the underlying error text, appended to the
        // message.
        DisplayDeletion(Database::local()).remove(*id);
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("显示屏[") + name + QStringLiteral("]信息删除失败！") + error.message());
    }
    say(QStringLiteral("显示屏[") + name + QStringLiteral("]信息删除成功！"));
    WriteUserLog(name, QStringLiteral("删除显示屏"));
    return 0;
}

int DisplayCommands::importFile(const CommandLine &line)
{
    const QString path = line.requiredWord(2, QStringLiteral("文件名"));
    const DisplayImportReport report = DisplayImport(Database::local()).importFile(path);
    // On failure the bad rows and the summary go to stderr, the exit code is 1, and no user-log
    // entry is written.
    if (!report.succeeded()) {
        QTextStream err(stderr);
        for (const QString &badRow : report.badRowTexts())
            err << badRow << '\n';
        err << report.summary() << '\n';
        return 1;
    }
    say(report.summary());
    // The user log records only the file name, not its directory.
    WriteUserLog(QFileInfo(path).fileName(), QStringLiteral("导入显示屏"));
    return 0;
}

void DisplayCommands::applyOptions(const CommandLine &line, DisplayRecord &record)
{
    // Name and number are trimmed; place, mobile and remark are stored exactly as given.
    if (line.has(QStringLiteral("name")))
        record.name = line.value(QStringLiteral("name")).trimmed();
    if (line.has(QStringLiteral("number")))
        record.gprsNumber = line.value(QStringLiteral("number")).trimmed();
    // The group is given by name and stored as the id GroupLookup returns.
    if (line.has(QStringLiteral("group")))
        record.groupId = GroupLookup(GroupStore(Database::local())).idOf(line.value(QStringLiteral("group")));
    // A non-integer throws here, before anything is stored.
    record.width = line.number(QStringLiteral("width"), record.width);
    record.height = line.number(QStringLiteral("height"), record.height);
    record.brightness = line.number(QStringLiteral("brightness"), record.brightness);
    // The editor's brightness box holds 0..15 only; anything else would be sent to the controller.
    if (record.brightness < 0 || record.brightness > 15)
        throw AppError(QStringLiteral("亮度须在 0 到 15 之间"));
    if (line.has(QStringLiteral("schedule")))
        record.schedule = scheduleOf(line.value(QStringLiteral("schedule")));
    if (line.has(QStringLiteral("place")))
        record.installPlace = line.value(QStringLiteral("place"));
    if (line.has(QStringLiteral("mobile")))
        record.mobileNumber = line.value(QStringLiteral("mobile"));
    if (line.has(QStringLiteral("remark")))
        record.remark = line.value(QStringLiteral("remark"));
}
