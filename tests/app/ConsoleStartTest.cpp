/*
 * Runs ConsoleStart, the start-up before the main window, in a temporary install tree, with the
 * user's data and configuration folders redirected through environment variables. The fixture lays
 * out a bin folder and a settings template, points InstallLayout at the bin folder and resets
 * Settings; the destructor closes the check connection and undoes both. The tests cover a first
 * start, which copies the template, creates the database and sets the admin password from the
 * first-run window; a cancelled first run, which ends with code 0 and removes only what it
 * created; and failures before the main window, which end with code 1 and one error message. run
 * returns no value when the start goes on.
 */
#include "app/ConsoleStart.h"

#include "FileBytes.h"
#include "ModalDialogDriver.h"
#include "QtPrinters.h"
#include "ScopedEnv.h"
#include "ScriptedDialogService.h"

#include "common/InstallLayout.h"
#include "common/SendThreadLock.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "data/DatabaseTarget.h"
#include "users/OperatorAccounts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The settings template a first start must copy byte for byte into the user's configuration
// folder.
const QByteArray kTemplate = "[INFORMATION]\nServerIP=127.0.0.1\nServerPort=15070\n";

// A console installed in <root>/usr (its executable taken to be in usr/bin, the settings template in
// usr/share/marqueelink) for a user whose data and configuration folders lie under <root>/home.
class ConsoleStartTest : public ::testing::Test
{
protected:
    ConsoleStartTest()
    {
        QDir().mkpath(path("usr/bin"));
        QDir().mkpath(path("usr/share/marqueelink"));
        writeFile(path("usr/share/marqueelink/marqueelink.ini"), kTemplate);
        InstallLayout::replaceExecutableFolder(path("usr/bin"));
        // Settings are reset so that values from an earlier test cannot pass for values read at
        // start.
        Settings::instance().setValues(SettingsValues{});
    }
    ~ConsoleStartTest() override
    {
        // Closes the connection adminLogsInWith may have opened, so the next test can reopen its
        // own database under the same name.
        Database::close(QStringLiteral("console-start-check"));
        InstallLayout::replaceExecutableFolder(QString());
        Settings::instance().setValues(SettingsValues{});
    }

    QString path(const QString &relative) const { return QDir::cleanPath(root.filePath(relative)); }
    QString databaseFile() const { return path("home/data/marqueelink/marqueelink.db"); }
    QString settingsFile() const { return path("home/config/marqueelink/marqueelink.ini"); }

    // Fills the first-run window with a password and presses OK.
    static std::function<void(QDialog &)> enterPassword(const QString &password)
    {
        return [password](QDialog &window) {
            window.findChild<QLineEdit *>(QStringLiteral("edt_password"))->setText(password);
            window.findChild<QLineEdit *>(QStringLiteral("edt_confirmation"))->setText(password);
            window.findChild<QPushButton *>(QStringLiteral("BtOk"))->click();
        };
    }

    // Opens the created database on its own connection and checks the admin login with the default
    // password key.
    bool adminLogsInWith(const QString &password) const
    {
        const DatabaseTarget target{QStringLiteral("sqlite:") + databaseFile(), {}};
        const QSqlDatabase db = Database::open(QStringLiteral("console-start-check"), target);
        return OperatorAccounts(db, SettingsValues{}.passwordKeyText).login(QStringLiteral("admin"), password);
    }

    QTemporaryDir root;
    // The program's own home variable is unset so that the XDG variables decide where the data and
    // configuration folders lie.
    ScopedEnv home{"MARQUEELINK_HOME", std::nullopt};
    ScopedEnv dataHome{"XDG_DATA_HOME", path("home/data")};
    ScopedEnv configHome{"XDG_CONFIG_HOME", path("home/config")};
    ScriptedDialogService::Installed dialogs;
};

TEST_F(ConsoleStartTest, AFirstStartCreatesTheUsersFoldersAndDatabaseAndTheNextGoesStraightOn)
{
    {
        ModalDialogDriver driver;
        // The password holds a space and non-ASCII characters, so it must pass through the
        // first-run window and the login unchanged.
        driver.thenDo(enterPassword(QStringLiteral("开门 1")));
        ConsoleStart start;
        // No value means the start finished and the console would go on to its main window.
        EXPECT_EQ(start.run(), std::nullopt);
        EXPECT_EQ(driver.seen(), QStringList{QStringLiteral("frmFirstRun")});
    }
    EXPECT_EQ(fileBytes(settingsFile()), kTemplate);
    EXPECT_EQ(Settings::instance().values().serverPort, 15070) << "the copied settings are the ones read";
    ASSERT_TRUE(QFileInfo::exists(databaseFile()));
    EXPECT_TRUE(adminLogsInWith(QStringLiteral("开门 1")));

    // The user's copy is changed, so the second start must read the user's file and not copy the
    // template again.
    writeFile(settingsFile(), "[INFORMATION]\nServerPort=15080\n");
    {
        ModalDialogDriver driver;
        ConsoleStart start;
        EXPECT_EQ(start.run(), std::nullopt);
        EXPECT_EQ(driver.seen(), QStringList()) << "no first-run window on the second start";
    }
    EXPECT_EQ(Settings::instance().values().serverPort, 15080) << "the user's own settings are kept";
    EXPECT_EQ(dialogs->asked().size(), 0);
}

TEST_F(ConsoleStartTest, ACancelledFirstRunEndsQuietlyAndTakesBackOnlyWhatItCreated)
{
    struct Case
    {
        const char *name;
        const char *otherFile; // something in the user's folders before the start; nullptr: no folder yet
        QStringList left;      // what is under home afterwards
    };
    const Case cases[] = {
        {"new user", nullptr, {}},
        {"configuration folder in use",
         "config/other.ini",
         {QStringLiteral("config"), QStringLiteral("config/other.ini")}},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty home folder.
        QDir(path("home")).removeRecursively();
        if (c.otherFile) {
            const QString other = path(QStringLiteral("home/") + QString::fromLatin1(c.otherFile));
            QDir().mkpath(QFileInfo(other).path());
            writeFile(other, "kept");
        }
        ModalDialogDriver driver; // no step: the window is cancelled

        const std::optional<int> exitCode = ConsoleStart().run();

        // A cancelled first run ends with exit code 0 and shows no error.
        EXPECT_EQ(exitCode, std::optional(0)) << c.name;
        EXPECT_EQ(driver.seen(), QStringList{QStringLiteral("frmFirstRun")}) << c.name;
        QStringList left;
        // Lists every file and folder left under home, as sorted paths relative to home.
        QDirIterator entries(path("home"), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext())
            left << QDir(path("home")).relativeFilePath(entries.next());
        left.sort();
        // In the second case the configuration folder existed before the start, so it is kept with
        // its file, and only the folder the start made is removed.
        EXPECT_EQ(left, c.left) << c.name;
    }
    EXPECT_EQ(dialogs->asked().size(), 0) << "a cancelled first run is no error";
}

TEST_F(ConsoleStartTest, AProblemBeforeTheMainWindowIsShownAndEndsTheStart)
{
    // Kept outside the loop so the lock taken in the third case is still held while run is called.
    std::optional<SendThreadLock> otherSender;
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {"data folder cannot be made",
         [&] {
             QDir().mkpath(path("home"));
             // A file stands where the data folder has to go, so the folder cannot be made.
             writeFile(path("home/data"), "a file where the folder goes");
         },
         QStringLiteral("无法创建文件夹：%1").arg(path("home/data/marqueelink"))},
        {"settings not readable",
         [&] {
             QDir().mkpath(path("home/config/marqueelink"));
             // A value that is not an integer makes the settings file unreadable.
             writeFile(settingsFile(), "[INFORMATION]\nServerPort=port\n");
         },
         QStringLiteral("设置文件 %1 中 [INFORMATION] ServerPort 的值 \"port\" 不是有效的整数").arg(settingsFile())},
        {"another sender holds the database",
         [&] {
             QDir().mkpath(path("home/data/marqueelink"));
             writeFile(databaseFile(), QByteArray());
             // The lock file of a default database target is taken first; an ASSERT failure here
             // returns only from this lambda.
             otherSender.emplace(DatabaseTarget{}.sendLockFile());
             ASSERT_TRUE(otherSender->acquire());
         },
         SendThreadLock::consoleRefusal()},
    };
    for (const Case &c : cases) {
        QDir(path("home")).removeRecursively();
        // Questions from the previous case are cleared, so each case sees only its own message.
        dialogs->clear();
        c.arrange();
        ModalDialogDriver driver;

        // Exit code 1: the start stops before the main window.
        EXPECT_EQ(ConsoleStart().run(), std::optional(1)) << c.name;

        EXPECT_EQ(dialogs->askedTexts(), QStringList{c.message}) << c.name;
        ASSERT_FALSE(dialogs->asked().isEmpty()) << c.name;
        EXPECT_EQ(dialogs->asked().front().caption, QStringLiteral("错误!")) << c.name;
        // Each failure is reported before any first-run window, so no modal window opens.
        EXPECT_EQ(driver.seen(), QStringList()) << c.name;
    }
}

} // namespace
