/*
 * Tests TfrmLogin and TfrmChangePWD. The windows are built without a database argument, yet their
 * effects are checked through accounts on database.db(). The fixture seeds five operators: admin,
 * an apostrophe name, viewer of type 2, legacy with a DES hex value, and blank with an empty
 * stored value. type and click find child widgets by object name. setCurrentOperator writes
 * lastOperator into Settings, which the change window acts on and which a successful login
 * replaces. Dialog texts are recorded by the scripted service, so each outcome is checked by its
 * exact message and caption.
 */
#include "users/ui/TfrmChangePWD.h"
#include "users/ui/TfrmLogin.h"

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "common/Settings.h"
#include "data/SqlStatement.h"
#include "users/OperatorAccounts.h"
#include "users/PasswordCodec.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Taken from default settings, matching the key the windows see after the constructor resets
// settings.
const QString kKey = SettingsValues{}.passwordKeyText;

class LoginWindowsTest : public ::testing::Test
{
protected:
    LoginWindowsTest()
    {
        // Resets settings first so lastOperator and the key start from defaults before any
        // operator is added.
        Settings::instance().setValues(SettingsValues{});
        accounts.addOperator("admin", "secret", 1);
        accounts.addOperator("O'Brien", "pw'1", 1);
        accounts.addOperator("viewer", "look", 2);
        // Planted directly so this operator keeps a legacy value that only EncryptPasswordHex
        // produces.
        SqlStatement::execute(database.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values (?,?,1)",
                              {"legacy", PasswordCodec::EncryptPasswordHex("old", kKey)});
        SqlStatement::execute(database.db(),
                              "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values ('blank','',1)");
    }

    static void type(QWidget &w, const char *field, const QString &text)
    {
        w.findChild<QLineEdit *>(field)->setText(text);
    }
    static void click(QWidget &w, const char *button) { w.findChild<QPushButton *>(button)->click(); }
    // Changes only the in-memory settings values, not the stored LastOpr entry.
    void setCurrentOperator(const QString &name)
    {
        SettingsValues values = Settings::instance().values();
        values.lastOperator = name;
        Settings::instance().setValues(values);
    }

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    OperatorAccounts accounts{database.db(), kKey};
};

struct LoginCase
{
    const char *name;
    const char *password;
    bool ok;
};

TEST_F(LoginWindowsTest, LoginAcceptsOnlyOperatorsWhoMayLogIn)
{
    // Names and passwords are trimmed before the lookup, injection-shaped input is treated as
    // plain text and fails, a legacy or empty stored value logs in, and type 2 is refused.
    const LoginCase cases[] = {
        {"admin", "secret", true},   {"  admin ", " secret  ", true},
        {"O'Brien", "pw'1", true},   {"legacy", "old", true},
        {"blank", "", true},         {"admin", "wrong", false},
        {"nobody", "secret", false}, {"viewer", "look", false},
        {"admin' --", "", false},    {"' or '1'='1", "' or '1'='1", false},
    };
    for (const LoginCase &c : cases) {
        dialogs->clear();
        // Preset to a sentinel so the test can tell whether a successful login overwrote it.
        setCurrentOperator("someone");
        TfrmLogin login;
        login.setOperatorName(QString::fromUtf8(c.name));
        login.show();
        type(login, "EdtPassWD", QString::fromUtf8(c.password));
        click(login, "BtLogin");

        EXPECT_FALSE(login.isVisible()) << c.name; // closes whatever the outcome
        EXPECT_EQ(login.result() == QDialog::Accepted, c.ok) << c.name;
        const QString trimmed = QString::fromUtf8(c.name).trimmed();
        // On success both the in-memory lastOperator and the stored LastOpr entry hold the trimmed
        // name; on failure neither changes.
        EXPECT_EQ(Settings::instance().values().lastOperator, c.ok ? trimmed : QString("someone")) << c.name;
        // Reads "-" when the entry is absent or was reset at the end of the previous case.
        EXPECT_EQ(Settings::readSettingValue(Settings::kSection, "LastOpr", "-"), c.ok ? trimmed : QString("-"))
            << c.name;
        EXPECT_EQ(dialogs->askedTexts(), c.ok ? QStringList() : QStringList({"登陆失败，不存在该用户或密码错误！"}))
            << c.name;
        if (!c.ok) {
            // A failed login shows exactly one message, under the caption "提示".
            EXPECT_EQ(dialogs->asked()[0].caption, "提示");
        }
        // Resets the stored entry so the next case starts from "-".
        Settings::writeSettingValue(Settings::kSection, "LastOpr", "-");
    }
}

TEST_F(LoginWindowsTest, DatabaseErrorDuringLoginIsShownInTheErrorBoxAndTheWindowCloses)
{
    setCurrentOperator("someone");
    // Dropping the table turns the lookup into a database error instead of a mismatch: the error
    // box appears, and the window closes rejected without touching lastOperator.
    SqlStatement::execute(database.db(), "DROP TABLE Tab_UserInfo");
    TfrmLogin login;
    login.setOperatorName("admin");
    login.show();
    type(login, "EdtPassWD", "secret");
    click(login, "BtLogin");

    ASSERT_EQ(dialogs->asked().size(), 1);
    EXPECT_EQ(dialogs->asked()[0].caption, "错误!");
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_EQ(Settings::instance().values().lastOperator, "someone");
}

TEST_F(LoginWindowsTest, EmptyNameAsksForOneAndLooksNothingUp)
{
    TfrmLogin login;
    login.setOperatorName("   ");
    login.show();
    click(login, "BtLogin");
    // A blank name is trimmed to empty, and only the prompt appears, without any lookup or
    // acceptance.
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"请输入用户名！"}));
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

TEST_F(LoginWindowsTest, EachShowingEmptiesThePasswordAndFocusesTheRightField)
{
    TfrmLogin login;
    login.setOperatorName("admin");
    login.show();
    type(login, "EdtPassWD", "typed");
    login.hide();
    // Showing the window again empties the password. Focus goes to the password field when a name
    // is set and to the name field when it is empty.
    login.show();
    EXPECT_EQ(login.findChild<QLineEdit *>("EdtPassWD")->text(), "");
    EXPECT_EQ(login.focusWidget()->objectName(), "EdtPassWD");
    login.hide();
    login.setOperatorName("");
    login.show();
    EXPECT_EQ(login.focusWidget()->objectName(), "EdtName");
}

TEST_F(LoginWindowsTest, EnterInThePasswordFieldLogsIn)
{
    TfrmLogin login;
    login.setOperatorName("admin");
    login.show();
    auto *password = login.findChild<QLineEdit *>("EdtPassWD");
    password->setText("secret");
    // Emitting returnPressed stands in for pressing Enter and must log in just as the button does.
    emit password->returnPressed();
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST_F(LoginWindowsTest, FieldsAreLimitedAndMasked)
{
    TfrmLogin login;
    TfrmChangePWD change;
    // Login fields take at most 15 characters and change fields 12, with every password field
    // masked.
    EXPECT_EQ(login.findChild<QLineEdit *>("EdtName")->maxLength(), 15);
    EXPECT_EQ(login.findChild<QLineEdit *>("EdtPassWD")->maxLength(), 15);
    EXPECT_EQ(login.findChild<QLineEdit *>("EdtPassWD")->echoMode(), QLineEdit::Password);
    for (const char *field : {"Edit1", "Edit2", "Edit3"}) {
        EXPECT_EQ(change.findChild<QLineEdit *>(field)->maxLength(), 12) << field;
        EXPECT_EQ(change.findChild<QLineEdit *>(field)->echoMode(), QLineEdit::Password) << field;
    }
}

struct ChangeCase
{
    const char *label;
    const char *currentOperator;
    const char *oldPassword;
    const char *newPassword;
    const char *confirmation;
    const char *message;
    const char *passwordAfter; // the password that logs the operator in afterwards
};

TEST_F(LoginWindowsTest, ChangePasswordCases)
{
    // Old, new and confirmation values are trimmed. A wrong old password or a differing
    // confirmation keeps the original password, and an empty new password is accepted.
    const ChangeCase cases[] = {
        {"changed", "admin", "secret", "fresh", "fresh", "密码修改成功，请记住新密码！", "fresh"},
        {"confirmation differs", "admin", "secret", "fresh", "fresh2", "新密码两次输入不一致，请确认！", "secret"},
        {"spaces are trimmed", "admin", " secret ", "fresh ", " fresh", "密码修改成功，请记住新密码！", "fresh"},
        {"wrong old password", "admin", "nope", "fresh", "fresh", "原密码不正确，请确认！", "secret"},
        {"apostrophe name", "O'Brien", "pw'1", "x'y", "x'y", "密码修改成功，请记住新密码！", "x'y"},
        {"legacy value", "legacy", "old", "newer", "newer", "密码修改成功，请记住新密码！", "newer"},
        {"empty new password", "admin", "secret", "", "", "密码修改成功，请记住新密码！", ""},
    };
    for (const ChangeCase &c : cases) {
        // Each case gets its own database and accounts, so one case's successful change cannot
        // affect the next.
        TestDatabase fresh;
        OperatorAccounts freshAccounts(fresh.db(), kKey);
        freshAccounts.addOperator("admin", "secret", 1);
        freshAccounts.addOperator("O'Brien", "pw'1", 1);
        SqlStatement::execute(fresh.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values (?,?,1)",
                              {"legacy", PasswordCodec::EncryptPasswordHex("old", kKey)});
        dialogs->clear();
        setCurrentOperator(QString::fromUtf8(c.currentOperator));
        TfrmChangePWD change;
        change.show();
        type(change, "Edit1", QString::fromUtf8(c.oldPassword));
        type(change, "Edit2", QString::fromUtf8(c.newPassword));
        type(change, "Edit3", QString::fromUtf8(c.confirmation));
        click(change, "BtOk");

        EXPECT_EQ(dialogs->askedTexts(), QStringList({QString::fromUtf8(c.message)})) << c.label;
        EXPECT_EQ(dialogs->asked().value(0).caption, "提示") << c.label;
        // The window closes whatever the outcome.
        EXPECT_FALSE(change.isVisible()) << c.label;
        // passwordAfter proves which password is stored after the case.
        EXPECT_TRUE(freshAccounts.login(QString::fromUtf8(c.currentOperator), QString::fromUtf8(c.passwordAfter)))
            << c.label;
    }
}

// Such an operator cannot log in, but may change the password while being the current operator.
TEST_F(LoginWindowsTest, OperatorWhoMayNotLogInCanStillChangeThePassword)
{
    setCurrentOperator("viewer");
    TfrmChangePWD change;
    change.show();
    type(change, "Edit1", "look");
    type(change, "Edit2", "seen");
    type(change, "Edit3", "seen");
    click(change, "BtOk");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"密码修改成功，请记住新密码！"}));
    // Raised to type 1 only so login can confirm the new password, because type 2 logins always
    // fail.
    SqlStatement::execute(database.db(), "update Tab_UserInfo set U_Type=1 where U_Name='viewer'");
    EXPECT_TRUE(accounts.login("viewer", "seen"));
}

TEST_F(LoginWindowsTest, DatabaseErrorWhileChangingIsReported)
{
    setCurrentOperator("admin");
    // With the table gone the change fails and only the failure message appears.
    SqlStatement::execute(database.db(), "DROP TABLE Tab_UserInfo");
    TfrmChangePWD change;
    change.show();
    type(change, "Edit1", "secret");
    type(change, "Edit2", "a");
    type(change, "Edit3", "a");
    click(change, "BtOk");
    EXPECT_EQ(dialogs->askedTexts(), QStringList({"密码修改失败！"}));
}

TEST_F(LoginWindowsTest, ChangeWindowEmptiesItsFieldsOnEachShowing)
{
    TfrmChangePWD change;
    change.show();
    for (const char *field : {"Edit1", "Edit2", "Edit3"})
        type(change, field, "x");
    change.hide();
    // Showing again must empty all three fields, so no typed password survives a hide.
    change.show();
    for (const char *field : {"Edit1", "Edit2", "Edit3"})
        EXPECT_EQ(change.findChild<QLineEdit *>(field)->text(), "") << field;
}

} // namespace
