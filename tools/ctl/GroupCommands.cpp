/*
 * Implements the group list and group add, rename and delete against the local database's
 * GroupStore, resolving group names through GroupLookup. New names are trimmed and refused when
 * empty or already taken.
 */
#include "GroupCommands.h"

#include "CommandLine.h"
#include "GroupLookup.h"
#include "Listing.h"

#include "common/AppError.h"
#include "data/Database.h"
#include "displays/GroupStore.h"

#include <QTextStream>

namespace {

// exceptId leaves the renamed group out of the duplicate check, so renaming a group to its own
// name plus blanks passes; nullopt, used for a new group, checks every group.
QString checkedName(const QString &typed, const GroupStore &store, std::optional<int> exceptId)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw AppError(QStringLiteral("请输入分组名称！"));
    if (store.nameTaken(name, exceptId))
        throw AppError(QStringLiteral("已经存在相同名称的分组，请确认！"));
    return name;
}

} // namespace

int GroupCommands::list(const CommandLine &line)
{
    const GroupLookup groups{GroupStore(Database::local())};
    Listing listing({"id", "name", "parent"});
    for (const GroupRow &group : groups.all())
        listing.add({QString::number(group.id), group.name, groups.nameOf(group.parentId)});
    listing.print(line.flag(QStringLiteral("json")));
    return 0;
}

int GroupCommands::run(const CommandLine &line)
{
    return line.runAction(
        {{QStringLiteral("add"), add}, {QStringLiteral("rename"), rename}, {QStringLiteral("delete"), remove}});
}

int GroupCommands::add(const CommandLine &line)
{
    const GroupStore store(Database::local());
    const QString name = checkedName(line.word(2), store, std::nullopt);
    // An unknown parent name throws from idOf before anything is inserted.
    const int parentId =
        line.has(QStringLiteral("parent")) ? GroupLookup(store).idOf(line.value(QStringLiteral("parent"))) : 0;
    store.insertNew(name, parentId);
    return 0;
}

int GroupCommands::rename(const CommandLine &line)
{
    const GroupStore store(Database::local());
    // The old name must match a stored name exactly, untrimmed; only the new name in word 3 is
    // trimmed and checked.
    const int id = GroupLookup(store).idOf(line.requiredWord(2, QStringLiteral("分组名称")));
    store.rename(id, checkedName(line.word(3), store, id));
    return 0;
}

int GroupCommands::remove(const CommandLine &line)
{
    const GroupStore store(Database::local());
    store.remove(GroupLookup(store).idOf(line.requiredWord(2, QStringLiteral("分组名称"))));
    QTextStream(stdout) << QStringLiteral("分组已删除！") << '\n';
    return 0;
}
