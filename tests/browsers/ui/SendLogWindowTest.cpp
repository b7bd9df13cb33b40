/*
 * Drives the send log window against a test database seeded with six rows whose send dates sit on
 * both sides of midnight around a fixed noon on 2027-01-15, and checks which rows the grid lists.
 * The fixture pins the clock and inserts the rows in its constructor, and each test opens a fresh
 * window afterwards, so the window's first listing always sees that day as "today". Tests read the
 * grid through its model by column name and find controls by object name. An installed scripted
 * dialog service records the prompts the window raises, and tests inspect them through asked().
 */
#include "browsers/ui/Tfrmsendlog.h"

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "common/Clock.h"
#include "data/SqlStatement.h"
#include "gui/grid/ListGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The send log window on 2027-01-15 over rows around that day.
class SendLogWindow : public ::testing::Test
{
protected:
    SendLogWindow()
    {
        // The fixed time is mid-day, so only the rows at 23:59:59 and 00:00:00 on either side of
        // the 15th decide whether the default range covers exactly the whole day.
        Clock::setFixedNow(QDateTime(QDate(2027, 1, 15), QTime(12, 0, 0)));
        // The names go into DI_Name so assertions can list rows by name: two rows sit one second
        // apart at each edge of the 15th, plus the first and last second of December 2026 for the
        // previous-month choice.
        const std::pair<const char *, const char *> rows[] = {
            {"yesterday-last", "2027-01-14 23:59:59"}, {"today-first", "2027-01-15 00:00:00"},
            {"today-last", "2027-01-15 23:59:59"},     {"tomorrow-first", "2027-01-16 00:00:00"},
            {"december-first", "2026-12-01 00:00:00"}, {"december-last", "2026-12-31 23:59:59"},
        };
        // Only DI_Name and SendDate vary, bound to the two placeholders in order; every other
        // column is the same for all rows.
        for (const auto &[name, sendDate] : rows)
            SqlStatement::execute(m_database.db(),
                                  "INSERT INTO Tab_SendLog (DI_ID, PI_ID, PI_Single, DI_Name, PI_Matter, Result, "
                                  "SendDate, Remark) VALUES (1, 2, 3, ?, '节目', '成功', ?, '未上传')",
                                  {name, sendDate});
    }
    // Hands Clock an empty QDateTime on teardown, undoing the fixed time set in the constructor so
    // it does not reach other tests.
    ~SendLogWindow() override { Clock::setFixedNow(QDateTime()); }

    // The grid is already filled when this returns, as the first test shows, so tests can compare
    // the startup listing straight away.
    std::unique_ptr<Tfrmsendlog> openWindow()
    {
        auto window = std::make_unique<Tfrmsendlog>();
        window->show();
        return window;
    }

    // Collects DI_Name for each grid row in display order, so comparisons check the ordering as
    // well as the set of rows.
    static QStringList listedNames(Tfrmsendlog &window)
    {
        QStringList names;
        for (int row = 0; row < window.grid().rowCount(); ++row)
            names << window.grid().model().text(row, QStringLiteral("DI_Name"));
        return names;
    }

    static QLineEdit *field(Tfrmsendlog &window, const char *name) { return window.findChild<QLineEdit *>(name); }

    // Only writes the text of both date fields; no query runs until a test clicks the button or
    // calls the handler.
    static void setDates(Tfrmsendlog &window, const QString &from, const QString &to)
    {
        field(window, "dat_begdate")->setText(from);
        field(window, "dat_enddate")->setText(to);
    }

    // Members are built before the constructor body runs, so the database exists when the rows are
    // inserted.
    TestDatabase m_database;
    ScriptedDialogService::Installed m_dialogs;
};

TEST_F(SendLogWindow, OpensWithTodaysRowsUpToTheLastSecond)
{
    auto window = openWindow();
    // rg_date_0 is the choice checked at open, and it matches the today range shown in both
    // fields.
    EXPECT_TRUE(window->findChild<QAbstractButton *>("rg_date_0")->isChecked());
    EXPECT_EQ(field(*window, "dat_begdate")->text(), QStringLiteral("2027-01-15"));
    EXPECT_EQ(field(*window, "dat_enddate")->text(), QStringLiteral("2027-01-15"));
    // yesterday-last and tomorrow-first each miss the range by one second, so the end date counts
    // up to 23:59:59 inclusive.
    EXPECT_EQ(listedNames(*window), QStringList({"today-first", "today-last"}));
}

TEST_F(SendLogWindow, ShowsWhoQueuedEachSubmission)
{
    // Only today-last gets an operator and desk, so the other listed row is left with empty
    // values.
    SqlStatement::execute(m_database.db(),
                          "UPDATE Tab_SendLog SET SL_Operator='值班员',SL_Desk='一号台' WHERE DI_Name='today-last'");
    auto window = openWindow();
    const GridTableModel &model = window->grid().model();
    // today-first is listed before today-last, so row 1 is the updated row and row 0 shows an
    // empty operator.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.text(1, QStringLiteral("SL_Operator")), QStringLiteral("值班员"));
    EXPECT_EQ(model.text(1, QStringLiteral("SL_Desk")), QStringLiteral("一号台"));
    EXPECT_EQ(model.text(0, QStringLiteral("SL_Operator")), QString());
}

TEST_F(SendLogWindow, ChoiceSetsTheFieldsWithoutQuerying)
{
    auto window = openWindow();
    // Clicking a date choice only rewrites the fields; the grid keeps today's rows until btn_query
    // runs.
    window->findChild<QAbstractButton *>("rg_date_5")->click(); // 上月 in January
    EXPECT_EQ(field(*window, "dat_begdate")->text(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(field(*window, "dat_enddate")->text(), QStringLiteral("2026-12-31"));
    EXPECT_EQ(listedNames(*window), QStringList({"today-first", "today-last"}));
    window->findChild<QPushButton *>("btn_query")->click();
    EXPECT_EQ(listedNames(*window), QStringList({"december-first", "december-last"}));
}

TEST_F(SendLogWindow, QueryRefusesAFieldWithoutAValidDate)
{
    struct Case
    {
        QString from;
        QString to;
        QString told;
    };
    // In the first case the from field is empty; in the second the to field holds the impossible
    // date 2027-02-30. In the last case both fields are bad and only the from field is named, so
    // the from field is checked first.
    const Case cases[] = {
        {QString(), "2027-01-31", QStringLiteral("从(B)：不允许为空！")},
        {"2027-01-01", "2027-02-30", QStringLiteral("至(E)：不允许为空！")},
        {"15.01.2027", "", QStringLiteral("从(B)：不允许为空！")},
    };
    auto window = openWindow();
    for (const Case &c : cases) {
        // Cleared for each case so exactly one prompt per query attempt is counted.
        m_dialogs->clear();
        setDates(*window, c.from, c.to);
        window->btn_queryClick();
        ASSERT_EQ(m_dialogs->asked().size(), 1);
        EXPECT_EQ(m_dialogs->asked()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(m_dialogs->asked()[0].text, c.told);
        // The grid still holds the startup rows, which shows that a refused query leaves the
        // listing as it was.
        EXPECT_EQ(listedNames(*window), QStringList({"today-first", "today-last"})) << "no query ran";
    }
}

TEST_F(SendLogWindow, F3QueriesTheFieldsRange)
{
    auto window = openWindow();
    setDates(*window, "2027-01-14", "2027-01-15");
    // F3 only reaches the window's shortcuts once this is the active window, hence the wait before
    // the key is sent.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->windowHandle(), Qt::Key_F3);
    // A button's shortcut clicks it after a short animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->grid().rowCount() != 2; }, 2000));
    // The range 2027-01-14 to 2027-01-15 adds yesterday-last but none of the December rows.
    EXPECT_EQ(listedNames(*window), QStringList({"yesterday-last", "today-first", "today-last"}));
}

TEST_F(SendLogWindow, ClearEmptiesTheLogWithoutAsking)
{
    auto window = openWindow();
    // The range covers every seeded row; afterwards the table itself is empty, not just the grid.
    setDates(*window, "2026-01-01", "2027-12-31");
    window->findChild<QAction *>("tbtn_clear")->trigger();
    EXPECT_TRUE(m_dialogs->asked().isEmpty());
    EXPECT_TRUE(listedNames(*window).isEmpty());
    // Counts rows in the database directly, so the check covers storage and not only what the grid
    // shows.
    SqlStatement count(m_database.db(), "SELECT COUNT(*) FROM Tab_SendLog");
    count.exec();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST_F(SendLogWindow, EscapeCloses)
{
    auto window = openWindow();
    window->activateWindow();
    // Escape hides the window; the unique_ptr still owns it, so it is only destroyed at the end of
    // the test.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
