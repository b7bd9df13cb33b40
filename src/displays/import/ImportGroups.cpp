/*
 * Resolves the group cells of an import against a name index that is filled once from all stored
 * groups and updated with every group it creates, so later rows find the groups made by earlier
 * ones. A path has one or two parts, and missing groups are created from the top down.
 */
#include "displays/import/ImportGroups.h"

#include <QStringList>

namespace {

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

ImportGroups::ImportGroups(const QSqlDatabase &db)
    : m_store(db)
{
    // A later entry with the same name replaces an earlier one, so the index relies on names being
    // unique across levels.
    for (const GroupRow &group : m_store.topLevel() + m_store.nested())
        m_byName.insert(group.name, group);
}

std::variant<int, QString> ImportGroups::resolve(const QString &cell)
{
    if (cell.isEmpty())
        return 0;
    QStringList path = cell.split(QLatin1Char('\\'));
    for (QString &name : path) {
        name = name.trimmed();
        if (name.isEmpty())
            return QStringLiteral("分组名称不能为空：") + cell;
    }
    if (path.size() > 2)
        return QStringLiteral("分组最多两级（上级\\下级）：") + cell;
    const auto parent = m_byName.constFind(path.front());
    // An unknown first name is created at top level. For "Lights\North" with neither group stored,
    // Lights is created with parent 0 and North under it, which makes two new groups.
    const GroupRow top = parent != m_byName.cend() ? *parent : create(path.front(), 0);
    if (path.size() == 1)
        return top.id;
    // A stored first name that is itself a child cannot serve as a parent, since only two levels
    // are allowed.
    if (top.parentId != 0)
        return QStringLiteral("分组") + bracketed(top.name) + QStringLiteral("不是顶层分组");
    return child(top, path.back());
}

std::variant<int, QString> ImportGroups::child(const GroupRow &parent, const QString &name)
{
    const auto found = m_byName.constFind(name);
    if (found == m_byName.cend())
        return create(name, parent.id).id;
    // Because names are unique, a child name already used under another parent is refused rather
    // than created again.
    if (found->parentId != parent.id)
        return QStringLiteral("分组") + bracketed(name) + QStringLiteral("已存在，但不在") + bracketed(parent.name)
            + QStringLiteral("之下");
    return found->id;
}

GroupRow ImportGroups::create(const QString &name, int parentId)
{
    // The new group is also added to the index, and counted in m_created for the report.
    const GroupRow group{m_store.nextId(), name, parentId};
    m_store.insert(group);
    m_byName.insert(name, group);
    ++m_created;
    return group;
}
