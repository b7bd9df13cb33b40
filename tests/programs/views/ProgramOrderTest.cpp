/*
 * Checks how a program is moved up or down the all-programs grid by a number of places typed into
 * a prompt. Each test seeds Tab_ProgramInfo through the fixture, selects a row and queues the
 * prompt's answer. It then runs the move the way the window's menu does, under the command guard.
 * Afterwards it compares the grid's ids, the stored PI_LineSpace and Custom1 values, and the
 * dialogs that were asked. Play order is PI_LineSpace, and the grid is reloaded after a move to
 * show that what was displayed was also stored.
 */
#include "ProgramViewsFixture.h"

#include "data/SqlStatement.h"
#include "gui/dialogs/CommandGuard.h"

namespace {

class ProgramOrder : public ProgramViewsFixture
{
protected:
    // Programs 1..5 with play order 10, 20, ... 50.
    void addFive()
    {
        // The second argument is the play order, so after the reload row r holds program r+1.
        for (int id = 1; id <= 5; ++id)
            addProgram(id, id * 10);
        views().ReloadAllProgramsGrid();
    }

    void moveFromRow(int row, ProgramOrderMover::Direction direction, const QString &count)
    {
        // The answer must be queued before the move. The mover reads its count through the
        // installed dialog service, and an unscripted prompt answers empty, which moves nothing.
        views().allPrograms().grid()->setCurrentRow(row);
        dialogs->answerNextPrompt(count);
        // As the window runs the menu item: under the command guard.
        CommandGuard::run([this, direction] { views().orderMover().move(direction); });
    }

    QString currentId() { return views().allPrograms().currentProgramId(); }
};

using Direction = ProgramOrderMover::Direction;

struct MoveCase
{
    const char *name;
    int row;
    Direction direction;
    const char *count;
    QStringList order;
};

TEST_F(ProgramOrder, MovesAsManyPlacesAsAskedOrUpToTheEdgeAndKeepsTheProgramHighlighted)
{
    // Traced cases: "down three" from row 0 carries program 1 past 2, 3 and 4. "down past the
    // edge" from row 2 asks for three places but has only two rows below, so program 3 stops at
    // the bottom. "up three" from row 4 carries program 5 above 4, 3 and 2.
    const MoveCase cases[] = {
        {"down three", 0, Direction::Down, "3", {"2", "3", "4", "1", "5"}},
        {"down past the edge", 2, Direction::Down, "3", {"1", "2", "4", "5", "3"}},
        {"up three", 4, Direction::Up, "3", {"1", "5", "2", "3", "4"}},
        {"up one", 1, Direction::Up, "1", {"2", "1", "3", "4", "5"}},
    };
    for (const MoveCase &c : cases) {
        // Each case starts from an empty table, because addFive inserts ids 1 to 5 again.
        SqlStatement::execute(database.db(), QStringLiteral("delete from Tab_ProgramInfo"));
        dialogs->clear();
        addFive();
        // Before the move, row r holds program r+1, and that program must stay highlighted
        // wherever it ends up.
        const QString moved = QString::number(c.row + 1);
        moveFromRow(c.row, c.direction, QString::fromLatin1(c.count));
        EXPECT_EQ(listedIds(), c.order) << c.name;
        EXPECT_EQ(currentId(), moved) << c.name;
        // The playlist offer must be the last question, after the count prompt.
        EXPECT_EQ(dialogs->askedTexts().last(), kOffer) << c.name;
        // Reloads from the database to prove the new order was written, not only drawn.
        views().ReloadAllProgramsGrid();
        EXPECT_EQ(listedIds(), c.order) << c.name << " (as stored)";
    }
}

TEST_F(ProgramOrder, MovingPastTheEdgeChangesNothingStoredButStillOffersTheUpdate)
{
    // Row 0 has nothing above it and row 4 nothing below it.
    const std::pair<int, Direction> edges[] = {{0, Direction::Up}, {4, Direction::Down}};
    for (const auto &[row, direction] : edges) {
        dialogs->clear();
        addFive();
        const QStringList before = storedOrder();
        moveFromRow(row, direction, QStringLiteral("1"));
        EXPECT_EQ(storedOrder(), before);
        EXPECT_EQ(dialogs->askedTexts().last(), kOffer);
        EXPECT_EQ(currentId(), QString::number(row + 1));
        // Clears the table so the next edge case can insert ids 1 to 5 again.
        SqlStatement::execute(database.db(), QStringLiteral("delete from Tab_ProgramInfo"));
    }
}

TEST_F(ProgramOrder, EqualPlayOrdersSwapWithoutVisibleChange)
{
    // Programs 1 and 2 share play order 7, so exchanging their values leaves both at 7 and the
    // grid order unchanged. Both still take the not-uploaded mark in Custom1.
    addProgram(1, 7);
    addProgram(2, 7);
    addProgram(3, 9);
    views().ReloadAllProgramsGrid();
    moveFromRow(0, Direction::Down, QStringLiteral("1"));
    EXPECT_EQ(listedIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(storedOrder(),
              (QStringList{QStringLiteral("1:7:未上传"), QStringLiteral("2:7:未上传"), QStringLiteral("3:9:已上传")}));
}

TEST_F(ProgramOrder, SwapMarksBothProgramsNotUploadedAndExchangesTheirOrder)
{
    addFive();
    // Row 1 is program 2 with order 20. Moving it down one exchanges 20 and 30 with program 3 and
    // marks only those two. The other three keep the Custom1 value that addProgram stored.
    moveFromRow(1, Direction::Down, QStringLiteral("1"));
    EXPECT_EQ(storedOrder(),
              (QStringList{QStringLiteral("1:10:已上传"), QStringLiteral("2:30:未上传"), QStringLiteral("3:20:未上传"),
                           QStringLiteral("4:40:已上传"), QStringLiteral("5:50:已上传")}));
}

TEST_F(ProgramOrder, CountsThatMoveNothing)
{
    struct Case
    {
        const char *name;
        QString answer;
        bool offered;
        bool error;
    };
    // A negative count changes nothing stored but still offers the update. Zero and a cancelled
    // (empty) prompt offer nothing. A non-number shows an error box, recognised by the caption
    // checked below.
    const Case cases[] = {
        {"negative", QStringLiteral("-2"), true, false},
        {"zero", QStringLiteral("0"), false, false},
        {"cancelled", QString(), false, false},
        {"not a number", QStringLiteral("two"), false, true},
    };
    addFive();
    // Taken once, because no case is expected to change the stored order.
    const QStringList before = storedOrder();
    for (const Case &c : cases) {
        dialogs->clear();
        moveFromRow(2, Direction::Down, c.answer);
        EXPECT_EQ(storedOrder(), before) << c.name;
        EXPECT_EQ(dialogs->askedTexts().contains(kOffer), c.offered) << c.name;
        const bool errorShown = std::any_of(dialogs->asked().begin(), dialogs->asked().end(),
                                            [](const auto &a) { return a.caption == QStringLiteral("错误!"); });
        EXPECT_EQ(errorShown, c.error) << c.name;
    }
}

TEST_F(ProgramOrder, PromptAsksForTheCountWithOnePreset)
{
    addFive();
    moveFromRow(0, Direction::Down, QStringLiteral("1"));
    ASSERT_FALSE(dialogs->asked().isEmpty());
    // The count prompt is the first dialog the move asks.
    EXPECT_EQ(dialogs->asked().first().caption, QStringLiteral("请输入移动次数"));
    EXPECT_EQ(dialogs->asked().first().text, QStringLiteral("次数："));
}

TEST_F(ProgramOrder, OfferSendsThePlayListOnlyOnYesAndChecksOnlineDisplaysWhenAsked)
{
    addDisplay(1, QStringLiteral("南门"), 160, 128, true);
    addDisplay(2, QStringLiteral("北门"), 160, 128, false);
    // The argument of OfferPlayListUpdate decides whether online displays are checked in the tree.
    // A No answer sends nothing either way.
    dialogs->answerNext(DialogService::No);
    views().OfferPlayListUpdate(true);
    EXPECT_EQ(playListUpdates, 0);
    EXPECT_EQ(tree.checkAllOnlineCalls, 0);

    dialogs->answerNext(DialogService::Yes);
    views().OfferPlayListUpdate(false);
    EXPECT_EQ(playListUpdates, 1);
    EXPECT_EQ(tree.checkAllOnlineCalls, 0);

    dialogs->answerNext(DialogService::Yes);
    views().OfferPlayListUpdate(true);
    EXPECT_EQ(playListUpdates, 2);
    EXPECT_EQ(tree.checkAllOnlineCalls, 1);
    // Node 0 is the display added with online true, so only it is checked.
    EXPECT_TRUE(tree.nodes[0].checked);
    EXPECT_FALSE(tree.nodes[1].checked);
    EXPECT_EQ(dialogs->asked().last().caption, QStringLiteral("确认!"));
}

} // namespace
