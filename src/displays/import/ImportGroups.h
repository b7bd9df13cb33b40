#pragma once

#include "displays/GroupRow.h"
#include "displays/GroupStore.h"

#include <QHash>
#include <QString>

#include <variant>

// The groups an import puts displays in, named as the display editor lists them: "名称" for a group
// of any level, "上级\下级" for a child of a top-level group. A group that does not exist yet is
// created (a named parent as a top-level group); names stay unique across all levels.
class ImportGroups final
{
public:
    explicit ImportGroups(const QSqlDatabase &db);

    // The group id for a cell (0 for an empty one), or why the cell names no group it can use.
    std::variant<int, QString> resolve(const QString &cell);
    int created() const { return m_created; }

private:
    std::variant<int, QString> child(const GroupRow &parent, const QString &name);
    GroupRow create(const QString &name, int parentId);

    GroupStore m_store;
    QHash<QString, GroupRow> m_byName;
    int m_created = 0;
};
