#pragma once

#include "displays/DisplayTreeNode.h"

#include <QSqlDatabase>

// Reads the display tree: the root, the top-level groups with their direct child groups (deeper
// groups and their displays are not shown), each group's own displays after its child groups, and
// last the displays of no known group directly under the root. Throws DbError.
class DisplayTreeBuilder final
{
public:
    explicit DisplayTreeBuilder(const QSqlDatabase &db);

    DisplayTreeNode build() const;

private:
    void addGroupDisplays(DisplayTreeNode &group) const;

    QSqlDatabase m_db;
};
