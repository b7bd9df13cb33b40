/*
 * Drives the import command from its menu handler, through scripted dialogs, against a test
 * database that already holds one display, 老屏. The command's hooks send status texts and online
 * refreshes into fixture fields. Each test can then check the dialogs asked, the rows written and
 * those side effects after one click.
 */
#include "common/AppError.h"
#include "data/SqlStatement.h"
#include "displays/ui/DisplayImportCommand.h"
#include "displays/ui/DisplayTree.h"

#include "DisplayRows.h"
#include "LogCapture.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class DisplayImportCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DisplayRows::addDisplay(database.db(), 1, "老屏", "BX-GP000900", 0);
        tree->LoadDisplayTree();
        command->hooks().showStatus = [this](const QString &text) { statusTexts << text; };
        command->hooks().refreshOnline = [this] { ++onlineRefreshes; };
    }
    void TearDown() override { delete tree; }

    QString writeList(const QByteArray &rows)
    {
        const QString path = database.folder().filePath("fleet.csv");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("显示屏名称,GPRS编号(11位),所属分组\n" + rows);
        return path;
    }
    int displayCount() { return DisplayRows::count(database.db(), "Tab_DisplayInfo"); }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    DisplayTree *tree = new DisplayTree;
    DisplayImportCommand *command = new DisplayImportCommand(tree);
    QStringList statusTexts;
    int onlineRefreshes = 0;
};

TEST_F(DisplayImportCommandTest, AnImportedListRebuildsTheTreeAndAsksWhoIsOnline)
{
    // One row names group 北区 and one names no group, so the summary counts two displays and one
    // new group.
    dialogs->answerNextFile(writeList("北门,BX-GP000001,北区\n南门,BX-GP000002,\n"));

    command->mu_importdisplaysClick();

    const QString summary = QStringLiteral("已导入显示屏 2 个，新建分组 1 个。");
    ASSERT_EQ(dialogs->asked().size(), 2);
    EXPECT_EQ(dialogs->asked()[0].caption, QStringLiteral("导入显示屏"));
    EXPECT_EQ(dialogs->asked()[1].text, summary);
    EXPECT_EQ(dialogs->asked()[1].caption, QStringLiteral("信息!"));
    EXPECT_EQ(statusTexts, QStringList{summary});
    EXPECT_EQ(onlineRefreshes, 1);
    ASSERT_NE(tree->FindDisplayNodeByNumber("BX-GP000001"), nullptr);
    EXPECT_EQ(tree->FindDisplayNodeByNumber("BX-GP000001")->parent()->text(0), QStringLiteral("[组] 北区(1)"));
    EXPECT_NE(tree->FindDisplayNodeByNumber("BX-GP000002"), nullptr);
    // The user log row takes the file name as its U_Name.
    EXPECT_EQ(DisplayRows::count(database.db(), "Tab_UserLog", "U_Name='fleet.csv' and UL_Information='导入显示屏'"),
              1);
}

TEST_F(DisplayImportCommandTest, BadRowsAllGoToTheLogAndTheFirstTwentyIntoTheErrorBox)
{
    QByteArray rows;
    QStringList expectedRows;
    for (int n = 1; n <= 25; ++n) {
        rows += QStringLiteral("屏%1,BX-GP%2,\n").arg(n).arg(n).toUtf8(); // numbers far too short
        expectedRows << QStringLiteral("第 %1 行：请修改显示屏GPRS编号长度: 11位.").arg(n + 1);
    }
    dialogs->answerNextFile(writeList(rows));
    LogCapture log;

    command->mu_importdisplaysClick();

    ASSERT_EQ(dialogs->asked().size(), 2);
    EXPECT_EQ(dialogs->asked()[1].caption, QStringLiteral("错误!"));
    // The box lists the first 20 rows and points to the log for the other 5, while the log gets
    // all 25.
    EXPECT_EQ(dialogs->asked()[1].text,
              QStringLiteral("导入失败：25 行有误，未导入任何显示屏。\n") + expectedRows.mid(0, 20).join('\n')
                  + QStringLiteral("\n……其余 5 行见发送日志"));
    EXPECT_EQ(log.lines(), expectedRows);
    // Nothing was imported: the count is still the one display from SetUp, and neither a status
    // text nor an online refresh follows.
    EXPECT_EQ(displayCount(), 1);
    EXPECT_EQ(tree->displayItems().size(), 1);
    EXPECT_EQ(onlineRefreshes, 0);
    EXPECT_TRUE(statusTexts.isEmpty());
}

TEST_F(DisplayImportCommandTest, CancellingTheFileDialogDoesNothingAndAnUnreadableFileEndsTheCommand)
{
    // No file answer is queued, so the file dialog yields no path and the command stops after
    // asking once.
    command->mu_importdisplaysClick();
    EXPECT_EQ(dialogs->asked().size(), 1);

    const QString missing = database.folder().filePath("none.csv");
    dialogs->answerNextFile(missing);
    // An unreadable file gets no message box. Its AppError leaves the click handler, and nothing
    // is imported.
    try {
        command->mu_importdisplaysClick();
        ADD_FAILURE() << "a missing file was read";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("不能打开文件：") + missing));
    }
    EXPECT_EQ(displayCount(), 1);
    EXPECT_EQ(onlineRefreshes, 0);
}

} // namespace
