/*
 * Exercises the program commands for adding, editing, recycling and clearing programs against the
 * fixture's database, fake display tree and scripted dialogs. Each test seeds displays, programs
 * and links, sets the tree's checks or highlighted node, runs one command handler and then reads
 * back the recorded editor requests, asked dialog texts, status texts, user log and rows of
 * Tab_ProgramInfo and Tab_ProgramAttach. Dialog answers are queued before the command runs.
 */
#include "ProgramViewsFixture.h"

#include "data/SqlStatement.h"
#include "programs/ProgramTable.h"

namespace {

using ProgramCommandsTest = ProgramViewsFixture;

TEST_F(ProgramCommandsTest, AddingIsRefusedWhileIdsOneToEightyAreTakenAndThenTakesTheGap)
{
    // A display is checked so that only the program count can block the add.
    addDisplay(3, QStringLiteral("南门"));
    tree.nodes[0].checked = true;
    for (int id = 1; id <= 80; ++id)
        addProgram(id, id);
    // With ids 1 to 80 all taken the command refuses with a message and opens no editor.
    views().commands().TBAddProgramClick();
    EXPECT_TRUE(editorRequests.isEmpty());
    EXPECT_EQ(dialogs->askedTexts(), QStringList{QStringLiteral("节目总数已达最大数:80,请先删除节目!")});
    EXPECT_EQ(dialogs->asked()[0].caption, QStringLiteral("信息!"));

    // Freeing id 37 leaves a gap that the next id fills; adding then opens the editor for a new
    // program, and the request carries id 0 rather than the gap.
    SqlStatement::execute(database.db(), QStringLiteral("delete from Tab_ProgramInfo where PI_ID=?"), {37});
    EXPECT_EQ(ProgramTable::nextProgramId(), 37);
    views().commands().TBAddProgramClick();
    ASSERT_EQ(editorRequests.size(), 1);
    EXPECT_TRUE(editorRequests[0].newProgram);
    EXPECT_EQ(editorRequests[0].programId, 0);
}

TEST_F(ProgramCommandsTest, AddingUsesTheFirstSelectedDisplayInTreeOrder)
{
    struct Case
    {
        const char *name;
        QList<bool> checked;
        int highlighted; // position in the tree or -1
        QString target;
    };
    // The highlighted display is checked, then the topmost checked display is used: in the third
    // case position 0 is highlighted and becomes checked above position 2, so it is the target.
    const Case cases[] = {
        {"highlighted only is checked and used", {false, false, false}, 1, QStringLiteral("北门")},
        {"several checked: the topmost", {false, true, true}, -1, QStringLiteral("北门")},
        {"checked below a highlighted one", {false, false, true}, 0, QStringLiteral("南门")},
    };
    addDisplay(1, QStringLiteral("南门"), 192, 96);
    addDisplay(2, QStringLiteral("北门"), 160, 128);
    addDisplay(3, QStringLiteral("东门"), 64, 32);
    for (const Case &c : cases) {
        editorRequests.clear();
        userLog.clear();
        for (int i = 0; i < tree.nodes.size(); ++i) {
            tree.nodes[i].checked = c.checked[i];
            tree.nodes[i].highlighted = i == c.highlighted;
        }
        // The fake tree reports its highlighted node apart from the per-node flags, so both are
        // set.
        tree.highlightedNode = c.highlighted < 0
            ? ProgramTree::Highlighted{}
            : ProgramTree::Highlighted{ProgramTree::NodeKind::Display, tree.nodes[c.highlighted].id};
        views().commands().TBAddProgramClick();
        ASSERT_EQ(editorRequests.size(), 1) << c.name;
        // The log line is the target display's name, a bar, then the action.
        EXPECT_EQ(userLog, QStringList{c.target + QStringLiteral("|增加节目")}) << c.name;
        if (c.highlighted >= 0) {
            EXPECT_TRUE(tree.nodes[c.highlighted].checked) << c.name;
        }
    }
    // Requests are cleared each pass, so this is the third case's request, for the first display
    // added.
    EXPECT_EQ(editorRequests[0].width, 192);
    EXPECT_EQ(editorRequests[0].height, 80);
}

TEST_F(ProgramCommandsTest, AddingWithoutAnyDisplayOpensNoEditor)
{
    addDisplay(1, QStringLiteral("南门"));
    // The display exists but is not checked, so the command only warns.
    views().commands().TBAddProgramClick();
    EXPECT_TRUE(editorRequests.isEmpty());
    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(dialogs->asked()[0].text, QStringLiteral("制作节目至少要选中一块显示屏，请确认！"));
}

TEST_F(ProgramCommandsTest, EditingHandsOverExactlyTheLinkedDisplays)
{
    addDisplay(1, QStringLiteral("南门"));
    addDisplay(2, QStringLiteral("北门"));
    addDisplay(3, QStringLiteral("东门"));
    addProgram(4, 1);
    addProgram(5, 2);
    link(4, 1);
    link(5, 2);
    link(5, 3);
    views().ReloadAllProgramsGrid();
    // The lower grid holds program 4's displays while the current row is program 5, so the
    // request's links must come from program 5's stored links.
    views().LoadProgramDisplaysGrid(4); // what the lower page showed before
    views().allPrograms().grid()->setCurrentRow(1);
    views().commands().TBEditProgramClick();
    ASSERT_EQ(editorRequests.size(), 1);
    const ProgramEditRequest &request = editorRequests[0];
    EXPECT_FALSE(request.newProgram);
    EXPECT_EQ(request.programId, 5);
    EXPECT_EQ(request.name, QStringLiteral("节目5"));
    EXPECT_EQ(request.width, 160);
    EXPECT_EQ(request.height, 112);
    // Sorted so the links are compared without regard to order.
    QStringList linked = request.linkedDisplays;
    linked.sort();
    EXPECT_EQ(linked, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(userLog, QStringList{QStringLiteral("|编辑节目")});
}

TEST_F(ProgramCommandsTest, DoubleClickEditsOnlyWhileTheCommandsAreEnabled)
{
    addProgram(4, 1);
    views().ReloadAllProgramsGrid();
    // While the commands are disabled a double-click is ignored; once enabled it edits the current
    // row's program.
    commandsEnabled = false;
    views().programListDoubleClick();
    EXPECT_TRUE(editorRequests.isEmpty());
    commandsEnabled = true;
    views().programListDoubleClick();
    ASSERT_EQ(editorRequests.size(), 1);
    EXPECT_EQ(editorRequests[0].programId, 4);
}

TEST_F(ProgramCommandsTest, EditingOrDeletingWithoutACurrentRowOnlyAsks)
{
    // The reloaded grid is empty, so neither command has a row to act on.
    views().ReloadAllProgramsGrid();
    views().commands().TBEditProgramClick();
    views().commands().TBDelProgramClick();
    EXPECT_EQ(dialogs->askedTexts(),
              (QStringList{QStringLiteral("请先选中要编辑的节目，再点击[编辑]"),
                           QStringLiteral("请先选中要删除的节目，再点击[删除]")}));
    EXPECT_TRUE(editorRequests.isEmpty());
    EXPECT_TRUE(userLog.isEmpty());
}

TEST_F(ProgramCommandsTest, RecycledProgramKeepsItsLinksAndLeavesTheList)
{
    addDisplay(1, QStringLiteral("南门"));
    addProgram(6, 1);
    addProgram(7, 2);
    link(7, 1);
    views().ReloadAllProgramsGrid();
    views().allPrograms().grid()->setCurrentRow(1);
    // The first answer closes the success notice and the second declines the offer that follows
    // it.
    dialogs->answerNext(DialogService::Ok);
    dialogs->answerNext(DialogService::No);
    views().commands().TBDelProgramClick();
    EXPECT_EQ(listedIds(), QStringList{QStringLiteral("6")});
    // Recycling keeps the program's row, marked in Custom2, and its link row; only the list stops
    // showing it.
    EXPECT_EQ(storedIds(QStringLiteral("Tab_ProgramAttach")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tab_ProgramInfo where Custom2='回收站' and PI_ID=7")), 1);
    EXPECT_EQ(dialogs->askedTexts(), (QStringList{QStringLiteral("节目删除成功！"), kOffer}));
    EXPECT_EQ(statusTexts, QStringList{QStringLiteral("节目删除成功！")});
    EXPECT_EQ(userLog, QStringList{QStringLiteral("|删除节目:7")});
    EXPECT_EQ(playListUpdates, 0);
}

TEST_F(ProgramCommandsTest, ClearingOneDisplayDeletesSharedProgramsOnlyFromIt)
{
    addDisplay(1, QStringLiteral("南门"));
    addDisplay(2, QStringLiteral("北门"));
    addProgram(10, 1); // shared
    addProgram(11, 2); // this display only
    addProgram(12, 3); // other display only
    link(10, 1);
    link(10, 2);
    link(11, 1);
    link(12, 2);
    tree.highlightedNode = {ProgramTree::NodeKind::Display, 1};
    // Clearing display 1 drops its links; program 11 was linked only there and is deleted, while
    // 10 stays for display 2 and 12 is untouched.
    views().commands().pop_program_deleClick();
    EXPECT_EQ(storedIds(QStringLiteral("Tab_ProgramInfo")), (QStringList{QStringLiteral("10"), QStringLiteral("12")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tab_ProgramAttach where DI_ID=1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Tab_ProgramAttach where DI_ID=2")), 2);
    EXPECT_EQ(statusTexts, QStringList{QStringLiteral("节目删除成功！")});
    EXPECT_TRUE(dialogs->asked().isEmpty());
}

TEST_F(ProgramCommandsTest, ClearingAGroupVisitsOnlyItsOwnDisplays)
{
    addDisplay(1, QStringLiteral("南门"));
    addDisplay(2, QStringLiteral("北门"));
    addDisplay(3, QStringLiteral("子组屏"));
    for (int id = 1; id <= 3; ++id) {
        addProgram(20 + id, id);
        link(20 + id, id);
    }
    tree.highlightedNode = {ProgramTree::NodeKind::Group, 1};
    // The group's displays are 1 and 2, so program 23 on display 3 survives; one status text
    // appears per display cleared.
    tree.groupDisplays = {1, 2};
    views().commands().pop_program_delete_groupClick();
    EXPECT_EQ(storedIds(QStringLiteral("Tab_ProgramInfo")), QStringList{QStringLiteral("23")});
    EXPECT_EQ(statusTexts.size(), 2);

    // With a display rather than a group highlighted, the group command deletes nothing.
    tree.highlightedNode = {ProgramTree::NodeKind::Display, 3};
    views().commands().pop_program_delete_groupClick();
    EXPECT_EQ(storedIds(QStringLiteral("Tab_ProgramInfo")), QStringList{QStringLiteral("23")});
}

TEST_F(ProgramCommandsTest, ClearingEverythingNeedsTwoYes)
{
    struct Case
    {
        const char *name;
        QList<int> answers;
        bool deleted;
    };
    // A No at either question stops before any delete, and a No to the first means the second is
    // never asked.
    const Case cases[] = {
        {"first cancelled", {DialogService::No}, false},
        {"second cancelled", {DialogService::Yes, DialogService::No}, false},
        {"both confirmed", {DialogService::Yes, DialogService::Yes}, true},
    };
    addDisplay(1, QStringLiteral("南门"));
    addProgram(1, 1);
    link(1, 1);
    for (const Case &c : cases) {
        // Clearing the dialog record each pass leaves askedTexts holding only the last case's two
        // questions.
        dialogs->clear();
        for (int answer : c.answers)
            dialogs->answerNext(answer);
        views().commands().mu_program_delallClick();
        EXPECT_EQ(dialogs->asked().size(), c.answers.size()) << c.name;
        EXPECT_EQ(count(QStringLiteral("select count(*) from Tab_ProgramInfo")), c.deleted ? 0 : 1) << c.name;
        EXPECT_EQ(count(QStringLiteral("select count(*) from Tab_ProgramAttach")), c.deleted ? 0 : 1) << c.name;
    }
    EXPECT_EQ(dialogs->askedTexts(),
              (QStringList{QStringLiteral("请确认删除所有屏－所有节目？此操作不可恢复！"),
                           QStringLiteral("请再次确认删除所有屏－所有节目？此操作不可恢复！")}));
}

} // namespace
