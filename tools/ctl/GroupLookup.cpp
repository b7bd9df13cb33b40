/*
 * Takes one copy of the top-level groups followed by the nested ones at construction. Both lookups
 * scan that copy in order, so with duplicate names or ids the first match wins.
 */
#include "GroupLookup.h"

#include "common/AppError.h"
#include "displays/GroupStore.h"

GroupLookup::GroupLookup(const GroupStore &store)
    : m_groups(store.topLevel() + store.nested())
{
}

int GroupLookup::idOf(const QString &name) const
{
    for (const GroupRow &group : m_groups)
        if (group.name == name)
            return group.id;
    throw AppError(QStringLiteral("分组[") + name + QStringLiteral("]不存在！"));
}

QString GroupLookup::nameOf(int groupId) const
{
    for (const GroupRow &group : m_groups)
        if (group.id == groupId)
            return group.name;
    return {};
}
