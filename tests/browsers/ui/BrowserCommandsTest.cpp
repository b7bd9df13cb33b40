/*
 * Runs each browser menu command and checks that it opens a modal window with the expected title.
 * Only the recycle bin command calls its closed hook. The display list hook is read once across
 * all three commands. The settings are changed to have no server and are put back at the end.
 */
#include "browsers/ui/BrowserCommands.h"

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "common/Settings.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each menu item's command opens its window modally; the test closes it as soon as it shows.
TEST(BrowserCommands, MenuItemsOpenTheirWindowsModally)
{
    struct Case
    {
        const char *action;
        void (BrowserCommands::*command)();
        QString title;
        int recycleHookRuns;
    };
    const Case cases[] = {
        {"mu_program_crash", &BrowserCommands::mu_program_crashClick, QStringLiteral("节目回收站"), 1},
        {"mu_refreshonline_view", &BrowserCommands::mu_refreshonline_viewClick, QStringLiteral("在线屏查看"), 0},
        {"mu_sendlog", &BrowserCommands::mu_sendlogClick, QStringLiteral("发送日志"), 0},
    };
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    const SettingsValues saved = Settings::instance().values();
    SettingsValues values = saved;
    // With no server address, the recycle bin works on the test database alone.
    values.serverDatabaseUrl.clear();
    Settings::instance().setValues(values);

    QWidget mainWindow;
    BrowserCommands commands(&mainWindow);
    int recycleHookRuns = 0;
    int displaysRead = 0;
    commands.hooks().recycleBinClosed = [&] { ++recycleHookRuns; };
    commands.hooks().displays = [&] {
        ++displaysRead;
        return QList<OnlineDisplay>{{QStringLiteral("东门"), true}};
    };

    for (const Case &c : cases) {
        recycleHookRuns = 0;
        QString shownTitle;
        // The modal window runs its own event loop. A zero-delay timer fires inside that loop,
        // records the title and closes the window, so the command call returns.
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shownTitle = modal->windowTitle();
                modal->close();
            }
        });
        (commands.*c.command)();
        EXPECT_EQ(shownTitle, c.title) << c.action;
        EXPECT_EQ(recycleHookRuns, c.recycleHookRuns) << c.action;
    }
    // Only the online view reads the displays hook, once.
    EXPECT_EQ(displaysRead, 1);
    Settings::instance().setValues(saved);
}

} // namespace
