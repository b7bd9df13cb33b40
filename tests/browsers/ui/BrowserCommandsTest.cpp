#include "browsers/ui/BrowserCommands.h"

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "common/Settings.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each menu item opens its window modally; the test closes it as soon as it shows.
TEST(BrowserCommands, MenuItemsOpenTheirWindowsModally)
{
    struct Case
    {
        const char *action;
        QString title;
        int recycleHookRuns;
    };
    const Case cases[] = {
        {"mu_program_crash", QStringLiteral("节目回收站"), 1},
        {"mu_refreshonline_view", QStringLiteral("在线屏查看"), 0},
        {"mu_sendlog", QStringLiteral("发送日志"), 0},
    };
    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    const SettingsValues saved = Settings::instance().values();
    SettingsValues values = saved;
    values.serverDatabaseUrl.clear();
    Settings::instance().setValues(values);

    QWidget mainWindow;
    QHash<QString, QAction *> actions;
    for (const Case &c : cases)
        actions.insert(QString::fromLatin1(c.action), new QAction(&mainWindow));
    BrowserCommands commands(&mainWindow);
    int recycleHookRuns = 0;
    int displaysRead = 0;
    commands.hooks().recycleBinClosed = [&] { ++recycleHookRuns; };
    commands.hooks().displays = [&] {
        ++displaysRead;
        return QList<OnlineDisplay>{{QStringLiteral("东门"), true}};
    };
    commands.attach([&](const QString &name) { return actions.value(name); });

    for (const Case &c : cases) {
        recycleHookRuns = 0;
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shownTitle = modal->windowTitle();
                modal->close();
            }
        });
        actions.value(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(shownTitle, c.title) << c.action;
        EXPECT_EQ(recycleHookRuns, c.recycleHookRuns) << c.action;
    }
    EXPECT_EQ(displaysRead, 1);
    Settings::instance().setValues(saved);
}

} // namespace
