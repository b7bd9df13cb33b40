#pragma once

#include "displays/GroupRow.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

// Reads and writes the display groups of Tab_GroupInfo. Every method throws DbError when the database
// refuses a statement.
class GroupStore final
{
public:
    explicit GroupStore(const QSqlDatabase &db);

    // Groups with parent 0 or NULL, in the order the database returns them.
    QList<GroupRow> topLevel() const;
    QList<GroupRow> children(int parentId) const;
    // Every group that has a parent.
    QList<GroupRow> nested() const;
    bool exists(int groupId) const;

    // True when a group other than exceptId (when given) has this name, at any level.
    bool nameTaken(const QString &name, std::optional<int> exceptId) const;
    // The largest id + 1, or 1.
    int nextId() const;
    void insert(const GroupRow &group) const;
    // A new group under the next id, taken again should another desk insert the same id first;
    // returns the id.
    int insertNew(const QString &name, int parentId) const;
    void rename(int groupId, const QString &name) const;
    // Deletes the group and leaves its displays in no group (-1); its subgroups keep their parent.
    void remove(int groupId) const;

private:
    QList<GroupRow> rows(const QString &statement, const QVariantList &values = {}) const;

    QSqlDatabase m_db;
};
