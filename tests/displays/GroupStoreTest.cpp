/*
 * Tests GroupStore's reads and writes on the group table, and the choice list GroupChoices builds
 * from the store, each on a fresh TestDatabase. Rows go in either through the store or directly
 * through the DisplayRows helpers. Results are read back through the store or by counting display
 * rows.
 */
#include "displays/GroupChoices.h"
#include "displays/GroupStore.h"

#include "DisplayRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace DisplayRows;

class GroupStoreTest : public ::testing::Test
{
protected:
    TestDatabase database;
    GroupStore store{database.db()};
};

TEST_F(GroupStoreTest, NextIdFollowsTheLargestIdOrStartsAtOne)
{
    EXPECT_EQ(store.nextId(), 1);
    addGroup(database.db(), 0, "zero");
    // A row with id 0 leaves the largest id at 0, so the next id is still 1. After ids 9 and 4 it
    // is 10, one past the largest rather than one past the last inserted.
    EXPECT_EQ(store.nextId(), 1);
    addGroup(database.db(), 9, "nine");
    addGroup(database.db(), 4, "four");
    EXPECT_EQ(store.nextId(), 10);
}

TEST_F(GroupStoreTest, TopLevelTakesParentZeroAndNull)
{
    addGroup(database.db(), 1, "a", 0);
    addGroup(database.db(), 2, "b", QVariant());
    addGroup(database.db(), 3, "c", 1);
    addGroup(database.db(), 4, "d", 3);
    QStringList top, nested;
    // Parent 0 and a null parent both count as top level; every other group, at any depth, is
    // nested.
    for (const GroupRow &g : store.topLevel())
        top << g.name;
    for (const GroupRow &g : store.nested())
        nested << g.name;
    EXPECT_EQ(top, QStringList({"a", "b"}));
    EXPECT_EQ(nested, QStringList({"c", "d"}));
    ASSERT_EQ(store.children(3).size(), 1);
    EXPECT_EQ(store.children(3).front().id, 4);
    EXPECT_TRUE(store.exists(4));
    EXPECT_FALSE(store.exists(5));
}

TEST_F(GroupStoreTest, NamesAreUniqueAcrossLevelsAndFoundWithQuotes)
{
    store.insert({1, "北区'A\"", 0});
    store.insert({2, "child", 1});
    struct Case
    {
        QString name;
        std::optional<int> except;
        bool taken;
    };
    for (const Case &c :
         {Case{"北区'A\"", std::nullopt, true}, Case{"北区'A\"", 1, false}, Case{"北区'A\"", 2, true},
          Case{"child", std::nullopt, true}, Case{"child", 2, false}, Case{"北区", std::nullopt, false}})
        EXPECT_EQ(store.nameTaken(c.name, c.except), c.taken) << c.name.toStdString();
}

TEST_F(GroupStoreTest, RenameKeepsTheParent)
{
    store.insert({1, "top", 0});
    store.insert({2, "child", 1});
    store.rename(2, "renamed'");
    ASSERT_EQ(store.children(1).size(), 1);
    EXPECT_EQ(store.children(1).front().name, "renamed'");
}

TEST_F(GroupStoreTest, RemoveUngroupsItsDisplaysAndKeepsItsSubgroups)
{
    store.insert({1, "top", 0});
    store.insert({2, "child", 1});
    store.insert({3, "other", 0});
    addDisplay(database.db(), 1, "in top", "BX-GP000001", 1);
    addDisplay(database.db(), 2, "in child", "BX-GP000002", 2);
    addDisplay(database.db(), 3, "in other", "BX-GP000003", 3);
    store.remove(1);
    EXPECT_FALSE(store.exists(1));
    EXPECT_TRUE(store.exists(2));
    // The subgroup keeps parent id 1 though group 1 is gone. Only the displays of the removed
    // group move to group -1; those of the subgroup and of other groups keep their group.
    EXPECT_EQ(store.nested().front().parentId, 1);
    EXPECT_EQ(count(database.db(), "Tab_DisplayInfo", "GI_ID=-1"), 1);
    EXPECT_EQ(count(database.db(), "Tab_DisplayInfo", "GI_ID=2"), 1);
    EXPECT_EQ(count(database.db(), "Tab_DisplayInfo", "GI_ID=3"), 1);
}

TEST_F(GroupStoreTest, ChoicesListTwoLevelsAfterAnEmptyEntry)
{
    addGroup(database.db(), 1, "北区", 0);
    addGroup(database.db(), 2, "一栋", 1);
    addGroup(database.db(), 3, "一单元", 2);
    addGroup(database.db(), 4, "南区", QVariant());
    addGroup(database.db(), 5, "二栋", 1);
    const QList<GroupChoices::Entry> entries = GroupChoices::load(store);
    QStringList texts;
    QList<int> ids;
    for (const auto &e : entries) {
        texts << e.text;
        // -100 marks an entry with no group id, which here only the leading empty entry has.
        ids << e.groupId.value_or(-100);
    }
    // Each child follows its parent as parent\child, children in id order, and the third-level 一单元
    // is not listed.
    EXPECT_EQ(texts, QStringList({"", "北区", "北区\\一栋", "北区\\二栋", "南区"}));
    EXPECT_EQ(ids, QList<int>({-100, 1, 2, 5, 4}));
}

} // namespace
