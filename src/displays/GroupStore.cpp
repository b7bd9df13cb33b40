/*
 * Wraps the Tab_GroupInfo statements over one database handle. The readers go through rows(),
 * which binds its values in order and maps each result row to a GroupRow. The writers each execute
 * single statements. insertNew pairs nextId with insert through InsertWithNewId, and remove
 * deletes the group row before moving its displays to kNoGroup.
 */
#include "displays/GroupStore.h"

#include "data/IdHelpers.h"
#include "data/SqlStatement.h"

namespace {
// Written into GI_ID of the displays whose group is removed.
constexpr int kNoGroup = -1;
}

GroupStore::GroupStore(const QSqlDatabase &db)
    : m_db(db)
{
}

QList<GroupRow> GroupStore::topLevel() const
{
    // The NULL test is needed because in SQL, GI_PID=0 is not true for a NULL parent.
    return rows(QStringLiteral("Select * from Tab_GroupInfo where GI_PID=0 OR GI_PID IS NULL"));
}

QList<GroupRow> GroupStore::children(int parentId) const
{
    return rows(QStringLiteral("Select * from Tab_GroupInfo where GI_PID=?"), {parentId});
}

QList<GroupRow> GroupStore::nested() const
{
    // The complement of topLevel(): the two together return every group, which ImportGroups relies
    // on to index all names.
    return rows(QStringLiteral("Select * from Tab_GroupInfo where GI_PID<>0 AND GI_PID IS NOT NULL"));
}

bool GroupStore::exists(int groupId) const
{
    return SqlStatement::exists(m_db, QStringLiteral("Select * from Tab_GroupInfo where GI_ID=?"), {groupId});
}

bool GroupStore::nameTaken(const QString &name, std::optional<int> exceptId) const
{
    // With no id to exclude, every row with the name counts, so a new group's name is checked
    // against all groups.
    if (!exceptId)
        return SqlStatement::exists(m_db, QStringLiteral("Select * from Tab_GroupInfo where GI_Name=?"), {name});
    return SqlStatement::exists(m_db, QStringLiteral("Select * from Tab_GroupInfo where GI_Name=? and GI_ID<>?"),
                                {name, *exceptId});
}

int GroupStore::nextId() const
{
    SqlStatement max(m_db, QStringLiteral("SELECT MAX(GI_ID) AS MGI_ID from Tab_GroupInfo"));
    max.exec();
    // With ids 3 and 7 stored, MAX gives 7 and the next id is 8; gaps left by removed groups are
    // not reused.
    const int largest = max.next() ? max.intValue(QStringLiteral("MGI_ID")) : 0;
    return largest + 1;
}

void GroupStore::insert(const GroupRow &group) const
{
    SqlStatement::execute(m_db, QStringLiteral("insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (?,?,?)"),
                          {group.id, group.name, group.parentId});
}

int GroupStore::insertNew(const QString &name, int parentId) const
{
    // The name and parent are captured by reference, so each insert attempt uses the same values
    // with whatever id the helper passes in.
    return InsertWithNewId([this] { return nextId(); }, [&](int id) { insert({id, name, parentId}); });
}

void GroupStore::rename(int groupId, const QString &name) const
{
    SqlStatement::execute(m_db, QStringLiteral("update Tab_Groupinfo set GI_Name=? WHERE GI_Id=?"), {name, groupId});
}

void GroupStore::remove(int groupId) const
{
    SqlStatement::execute(m_db, QStringLiteral("Delete from Tab_GroupInfo where GI_ID=?"), {groupId});
    SqlStatement::execute(m_db, QStringLiteral("update Tab_DisplayInfo set GI_ID=? where GI_ID=?"),
                          {kNoGroup, groupId});
}

QList<GroupRow> GroupStore::rows(const QString &statement, const QVariantList &values) const
{
    SqlStatement s(m_db, statement);
    for (const QVariant &v : values)
        s.bind(v);
    s.exec();
    QList<GroupRow> result;
    while (s.next())
        result.append({s.intValue(QStringLiteral("GI_ID")), s.textValue(QStringLiteral("GI_Name")),
                       s.intValue(QStringLiteral("GI_PID"))});
    return result;
}
