/*
 * Tests TfrmFirstRun, the window that creates a new SQLite database holding an admin password.
 * Each test gets a temporary program folder, a dialog service that records what was asked, and
 * default settings. target points at user/marqueelink.db inside that folder, and a test must
 * create the user folder itself when creation is meant to succeed. submit fills both fields and
 * presses OK. adminLogsInWith opens the created file under its own connection name, which the
 * destructor closes, and checks the admin password through OperatorAccounts.
 */
#include "users/ui/TfrmFirstRun.h"

#include "ScriptedDialogService.h"
#include "TempProgramFolder.h"

#include "common/Settings.h"
#include "data/Database.h"
#include "users/OperatorAccounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class FirstRunTest : public ::testing::Test
{
protected:
    // Resets settings so the password key and other values start from their defaults in every
    // test.
    FirstRunTest() { Settings::instance().setValues(SettingsValues{}); }
    // Closes the connection adminLogsInWith may have opened under this name.
    ~FirstRunTest() override { Database::close(QStringLiteral("first-run-check")); }

    // Fills the two fields and presses OK in a shown window; true when it closed as accepted.
    bool submit(TfrmFirstRun &window, const QString &password, const QString &confirmation)
    {
        window.show();
        window.findChild<QLineEdit *>("edt_password")->setText(password);
        window.findChild<QLineEdit *>("edt_confirmation")->setText(confirmation);
        window.findChild<QPushButton *>("BtOk")->click();
        // Counts as accepted only when the window also closed, because a refused submit leaves it
        // visible.
        return !window.isVisible() && window.result() == QDialog::Accepted;
    }

    bool adminLogsInWith(const QString &password)
    {
        const QSqlDatabase db = Database::open(QStringLiteral("first-run-check"), target);
        // Uses the default settings' key, the same one the window used, since the constructor
        // reset settings to defaults.
        return OperatorAccounts(db, SettingsValues{}.passwordKeyText).login(QStringLiteral("admin"), password);
    }

    TempProgramFolder folder;
    ScriptedDialogService::Installed dialogs;
    DatabaseTarget target{QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("user/marqueelink.db")), {}};
};

TEST_F(FirstRunTest, CreatesTheDatabaseWithTheAdminPasswordGivenInTheWindow)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    TfrmFirstRun window(target);

    // The password has blanks around it and the confirmation does not; both are trimmed before
    // being compared and stored, so the admin logs in with the trimmed text.
    EXPECT_TRUE(submit(window, QStringLiteral(" 开门 secret "), QStringLiteral("开门 secret")));

    // A successful creation asks nothing.
    EXPECT_EQ(dialogs->askedTexts(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(target.sqliteFile()));
    EXPECT_TRUE(adminLogsInWith(QStringLiteral("开门 secret")));
    EXPECT_FALSE(adminLogsInWith(QStringLiteral("other")));
}

struct RefusalCase
{
    const char *name;
    const char *password;
    const char *confirmation;
    const char *message;
};

TEST_F(FirstRunTest, RefusesEmptyOrDifferingPasswordsAndStaysOpen)
{
    // Blanks alone count as empty after trimming, while a missing confirmation counts as a
    // mismatch rather than an empty password.
    const RefusalCase cases[] = {
        {"empty", "", "", "管理员密码不能为空"},
        {"blanks", "   ", "   ", "管理员密码不能为空"},
        {"differing", "secret", "secreT", "两次输入的密码不一致，请确认！"},
        {"confirmationMissing", "secret", "", "两次输入的密码不一致，请确认！"},
    };
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    // Each case uses a fresh window and a cleared dialog record, so one case's message cannot leak
    // into the next.
    for (const RefusalCase &c : cases) {
        dialogs->clear();
        TfrmFirstRun window(target);
        EXPECT_FALSE(submit(window, QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation))) << c.name;
        EXPECT_TRUE(window.isVisible()) << c.name;
        EXPECT_EQ(dialogs->askedTexts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_FALSE(QFileInfo::exists(target.sqliteFile())) << c.name;
    }
}

TEST_F(FirstRunTest, AFailedCreationIsShownAndTheWindowStaysOpen)
{
    // No folder for the database file: SQLite cannot create it.
    TfrmFirstRun window(target);

    EXPECT_FALSE(submit(window, QStringLiteral("secret"), QStringLiteral("secret")));

    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(dialogs->asked().size(), 1);
    // The failure is shown as one dialog with the Critical icon, and no partial file is left
    // behind.
    EXPECT_EQ(dialogs->asked().front().icon, DialogService::Icon::Critical);
    EXPECT_FALSE(QFileInfo::exists(target.sqliteFile()));
}

TEST_F(FirstRunTest, AnExistingDatabaseIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    QFile existing(target.sqliteFile());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    existing.close();
    TfrmFirstRun window(target);

    EXPECT_FALSE(submit(window, QStringLiteral("secret"), QStringLiteral("secret")));

    // An existing file is reported by its path, and its contents stay untouched.
    EXPECT_EQ(dialogs->askedTexts(), QStringList{QStringLiteral("数据库文件已存在：%1").arg(target.sqliteFile())});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));
}

TEST_F(FirstRunTest, CancelCreatesNothing)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    TfrmFirstRun window(target);
    window.show();
    window.findChild<QLineEdit *>("edt_password")->setText(QStringLiteral("secret"));
    window.findChild<QPushButton *>("BtCancel")->click();

    // Cancel rejects the window even with a password typed, and no file is created.
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(QFileInfo::exists(target.sqliteFile()));
}

TEST_F(FirstRunTest, IsNeededOnlyForAMissingSqliteDatabaseInTheUserFolders)
{
    // Only the layout built with true as its third value, with an SQLite target whose file is
    // missing, needs the first-run window. The false layout, a server URL, or an existing file
    // (even an empty one) do not.
    const InstallLayout::Folders perUser{folder.path(), folder.filePath(QStringLiteral("marqueelink.ini")), true};
    const InstallLayout::Folders buildTree{folder.path(), perUser.settingsFile, false};
    const DatabaseTarget server{QStringLiteral("postgresql://ml@127.0.0.1:1/none"), {}};

    EXPECT_TRUE(TfrmFirstRun::isNeeded(target, perUser));
    EXPECT_FALSE(TfrmFirstRun::isNeeded(target, buildTree));
    EXPECT_FALSE(TfrmFirstRun::isNeeded(server, perUser));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("user"))));
    QFile existing(target.sqliteFile());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_FALSE(TfrmFirstRun::isNeeded(target, perUser));
}

} // namespace
