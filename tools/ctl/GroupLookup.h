#pragma once

#include "displays/GroupRow.h"

#include <QList>

class GroupStore;

// Finds groups by name among every group, at any level.
class GroupLookup final
{
public:
    explicit GroupLookup(const GroupStore &store);

    // The id of the group with exactly this name; throws AppError when there is none.
    int idOf(const QString &name) const;
    // The group's name, empty when the id names no group.
    QString nameOf(int groupId) const;
    const QList<GroupRow> &all() const { return m_groups; }

private:
    QList<GroupRow> m_groups;
};
