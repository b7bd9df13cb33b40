/*
 * Turns the --display, --group or --all option into a fixed list of target displays, read once
 * from the local database when the object is built. That list then stands in for the console's
 * display tree: every target starts checked, setChecked keeps a set of unchecked ids, and the
 * online refresh records matched ids in a separate set. Later calls only read or mark this list
 * and never query the database again.
 */
#include "TargetSelection.h"

#include "CommandLine.h"
#include "GroupLookup.h"

#include "common/AppError.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "displays/DisplayColumns.h"
#include "displays/DisplayStore.h"
#include "displays/GroupStore.h"

namespace {

using Display = DisplaySelection::Display;

// Every display, or those of the given groups, in display order.
std::vector<Display> displaysWhere(const QSet<int> *groupIds)
{
    std::vector<Display> displays;
    SqlStatement statement(Database::local(), QStringLiteral("select * from Tab_DisplayInfo order by DI_ID"));
    statement.exec();
    const DisplayColumns columns(statement);
    while (statement.next()) {
        const DisplayRecord record = DisplayStore::read(statement, columns);
        // A null set means no filter, so --all keeps every row.
        if (groupIds == nullptr || groupIds->contains(record.groupId))
            displays.push_back({record.id, record.name, record.gprsNumber});
    }
    return displays;
}

// The group and the groups below it, as checking a group node in the tree checks them all.
QSet<int> groupWithSubgroups(const GroupLookup &groups, int groupId)
{
    // This repeats until a full pass adds nothing. For example, with groups 2 (parent 1) and 3
    // (parent 2) and a start of {1}, the result is {1, 2, 3} however the rows are ordered. It also
    // ends on cyclic parent links, because only ids not already in the set are added.
    QSet<int> ids{groupId};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const GroupRow &group : groups.all())
            if (ids.contains(group.parentId) && !ids.contains(group.id)) {
                ids.insert(group.id);
                grew = true;
            }
    }
    return ids;
}

std::vector<Display> namedDisplays(const QStringList &names)
{
    const DisplayStore store(Database::local());
    std::vector<Display> displays;
    for (const QString &name : names) {
        const std::optional<int> id = store.idByName(name);
        // An unknown name and a name whose record cannot be loaded both throw. A name given twice
        // is added twice.
        const std::optional<DisplayRecord> record = id ? store.load(*id) : std::nullopt;
        if (!record)
            throw AppError(QStringLiteral("当前显示屏[") + name + QStringLiteral("]不存在！"));
        displays.push_back({record->id, record->name, record->gprsNumber});
    }
    return displays;
}

} // namespace

TargetSelection::TargetSelection(const CommandLine &line)
{
    // --display wins over --group, and --group wins over --all; only one of them is used.
    if (line.has(QStringLiteral("display"))) {
        m_targets = namedDisplays(line.values(QStringLiteral("display")));
    } else if (line.has(QStringLiteral("group"))) {
        const GroupLookup groups{GroupStore(Database::local())};
        const QSet<int> ids = groupWithSubgroups(groups, groups.idOf(line.value(QStringLiteral("group"))));
        m_targets = displaysWhere(&ids);
    } else if (line.flag(QStringLiteral("all"))) {
        m_targets = displaysWhere(nullptr);
    } else {
        throw AppError(QStringLiteral("请先选中显示屏，再操作！（--display、--group 或 --all）"));
    }
    // A group, or the whole database, that holds no displays is refused here just like an empty
    // selection.
    if (m_targets.empty())
        throw AppError(QStringLiteral("没有可发送的显示屏！"));
}

std::vector<DisplaySelection::Display> TargetSelection::selectedDisplays() const
{
    return m_targets;
}

std::vector<DisplaySelection::Display> TargetSelection::checkedDisplays() const
{
    std::vector<Display> checked;
    // m_unchecked starts empty, so until setChecked(id, false) is called every target is checked.
    for (const Display &display : m_targets)
        if (!m_unchecked.contains(display.id))
            checked.push_back(display);
    return checked;
}

std::optional<DisplaySelection::Display> TargetSelection::highlightedDisplay() const
{
    // A display is highlighted only when exactly one target was chosen.
    if (m_targets.size() != 1)
        return std::nullopt;
    return m_targets.front();
}

void TargetSelection::setChecked(int displayId, bool checked)
{
    if (checked)
        m_unchecked.remove(displayId);
    else
        m_unchecked.insert(displayId);
}

bool TargetSelection::isOnline(int displayId) const
{
    return m_online.contains(displayId);
}

QString TargetSelection::MarkDisplayOnline(const QString &number)
{
    for (const Display &display : m_targets)
        if (display.gprsNumber == number) {
            m_online.insert(display.id);
            return display.name;
        }
    return {};
}
