#include "common/LogLines.h"
#include "data/SqlStatement.h"
#include "users/OperatorAccounts.h"
#include "users/PasswordCodec.h"

#include "TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Legacy values planted with EncryptPasswordHex must use this same key as the OperatorAccounts
// instance, or they would never match.
const QString key = QStringLiteral("QuillMarsTendor5417");

class OperatorAccountsTest : public ::testing::Test
{
protected:
    QString storedPassword(const QString &name)
    {
        SqlStatement s(database.db(), "select U_PassWord from Tab_UserInfo where U_Name=?");
        s.bind(name).exec();
        return s.next() ? s.value(0).toString() : QString("<none>");
    }
    TestDatabase database;
    // Declared after database, so members are constructed in that order and the accounts object
    // receives an already created connection.
    OperatorAccounts accounts{database.db(), key};
};

TEST_F(OperatorAccountsTest, LoginChecksNamePasswordAndType)
{
    accounts.addOperator("admin", "pw1", 1);
    accounts.addOperator("O'Neil \"x\"", "pw2", 1);
    accounts.addOperator("viewer", "pw3", 2);
    struct Case
    {
        const char *name;
        const char *password;
        bool ok;
    };
    // A correct password for one account fails under another name, and unknown names fail. Quotes
    // in a name must survive as bound text. Type 2 fails even with its own password, and name
    // matching is case-sensitive, so "ADMIN" fails.
    for (const Case c : {Case{"admin", "pw1", true}, Case{"admin", "pw2", false}, Case{"nobody", "pw1", false},
                         Case{"O'Neil \"x\"", "pw2", true}, Case{"viewer", "pw3", false}, Case{"ADMIN", "pw1", false}})
        EXPECT_EQ(accounts.login(QString::fromUtf8(c.name), QString::fromUtf8(c.password)), c.ok) << c.name;
}

TEST_F(OperatorAccountsTest, EmptyPasswordMatchesEmptyStoredValue)
{
    // Inserted directly rather than through addOperator, so the stored value is literally empty
    // instead of a hash.
    SqlStatement::execute(database.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values ('op','',1)");
    EXPECT_TRUE(accounts.login("op", ""));
    EXPECT_FALSE(accounts.login("op", "x"));
}

TEST_F(OperatorAccountsTest, LegacyDesValueLogsInAndIsReplacedByArgon2)
{
    SqlStatement::execute(database.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values (?,?,1)",
                          {"old", PasswordCodec::EncryptPasswordHex("legacy", key)});
    // A failed login must leave the legacy value as it was, which the next check confirms.
    EXPECT_FALSE(accounts.login("old", "wrong"));
    EXPECT_FALSE(PasswordCodec::isArgon2(storedPassword("old")));
    // The first successful login replaces the DES value, and the Argon2 value written in its place
    // must still accept the same password.
    EXPECT_TRUE(accounts.login("old", "legacy"));
    EXPECT_TRUE(PasswordCodec::isArgon2(storedPassword("old")));
    EXPECT_TRUE(accounts.login("old", "legacy"));
}

TEST_F(OperatorAccountsTest, NullPasswordIsTheEmptyOneAndIsReplacedByArgon2)
{
    SqlStatement::execute(database.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values ('op',NULL,1)");
    // A NULL value behaves like an empty password: a non-empty one fails and nothing is rewritten.
    EXPECT_FALSE(accounts.login("op", "x"));
    EXPECT_EQ(storedPassword("op"), QString());
    EXPECT_TRUE(accounts.login("op", ""));
    EXPECT_TRUE(PasswordCodec::isArgon2(storedPassword("op")));
    EXPECT_TRUE(accounts.login("op", ""));
    EXPECT_FALSE(accounts.login("op", "x"));
}

TEST_F(OperatorAccountsTest, NullPasswordCanBeChanged)
{
    SqlStatement::execute(database.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values ('op',NULL,2)");
    // An empty old password is accepted against NULL, and the change works for a type 2 operator
    // too.
    EXPECT_EQ(accounts.changePassword("op", "", "neu"), OperatorAccounts::ChangeResult::Changed);
    EXPECT_TRUE(PasswordCodec::isArgon2(storedPassword("op")));
    EXPECT_EQ(accounts.changePassword("op", "neu", "x"), OperatorAccounts::ChangeResult::Changed);
}

// A database that answers reads but cannot take the upgrade's write.
struct RefusedWriteCase
{
    const char *title;
    // Makes the next write through the test database's connection fail while reads still work.
    std::function<void(const TestDatabase &)> refuse;
    // Undoes refuse so the following login can write its upgrade.
    std::function<void(const TestDatabase &)> allow;
};

class LegacyUpgradeRefusedTest : public OperatorAccountsTest, public ::testing::WithParamInterface<RefusedWriteCase>
{
};

TEST_P(LegacyUpgradeRefusedTest, StillLogsInLogsWhyAndUpgradesAtTheNextLogin)
{
    SqlStatement::execute(database.db(), "insert into Tab_UserInfo (U_Name,U_PassWord,U_Type) values (?,?,1)",
                          {"old", PasswordCodec::EncryptPasswordHex("legacy", key)});
    // Kept to prove that the refused upgrade left the stored value byte for byte unchanged.
    const QString legacy = storedPassword("old");
    QObject sink;
    QStringList logged;
    // Every line LogLines delivers to this sink is collected, so the test can count them and
    // inspect their text.
    LogLines::instance().attachSink(&sink, [&logged](const QString &line) { logged << line; });

    GetParam().refuse(database);
    // Login succeeds on the password check alone even though the Argon2 write fails, and a wrong
    // password still fails.
    EXPECT_TRUE(accounts.login("old", "legacy"));
    EXPECT_FALSE(accounts.login("old", "wrong"));
    GetParam().allow(database);
    // Runs pending events so that log lines delivered through the event loop reach the list before
    // it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(storedPassword("old"), legacy);
    // One line: the refused write is logged once, and the failed login adds nothing.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("old"));
    EXPECT_FALSE(logged[0].contains("legacy")) << "no password in the log";

    // With writes allowed again, the next successful login performs the upgrade that was skipped.
    EXPECT_TRUE(accounts.login("old", "legacy"));
    EXPECT_TRUE(PasswordCodec::isArgon2(storedPassword("old")));
    EXPECT_TRUE(accounts.login("old", "legacy"));
}

// Another connection holding the write lock; the accounts' own connection gives up quickly.
QSqlDatabase holder()
{
    // Found by connection name, so allow can reach the connection that refuse opened inside its
    // own lambda.
    return QSqlDatabase::database(QStringLiteral("holder"));
}

INSTANTIATE_TEST_SUITE_P(Databases, LegacyUpgradeRefusedTest,
                         ::testing::Values(RefusedWriteCase{"read_only",
                                                            [](const TestDatabase &d) {
                                                                SqlStatement::execute(d.db(), "PRAGMA query_only=ON");
                                                            },
                                                            [](const TestDatabase &d) {
                                                                SqlStatement::execute(d.db(), "PRAGMA query_only=OFF");
                                                            }},
                                           RefusedWriteCase{"busy",
                                                            [](const TestDatabase &d) {
                                                                // The accounts' connection waits at most 50 ms for
                                                                // the lock, so the refused write fails quickly
                                                                // instead of stalling the test.
                                                                QSqlQuery(d.db()).exec("PRAGMA busy_timeout=50");
                                                                QSqlDatabase other =
                                                                    QSqlDatabase::addDatabase("QSQLITE", "holder");
                                                                other.setDatabaseName(d.db().databaseName());
                                                                ASSERT_TRUE(other.open());
                                                                // An exclusive transaction on a second connection to
                                                                // the same file holds the write lock until allow
                                                                // rolls it back.
                                                                ASSERT_TRUE(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
                                                            },
                                                            [](const TestDatabase &) {
                                                                // Rolling back releases the lock, and removing the
                                                                // named connection lets a later run add "holder"
                                                                // again.
                                                                QSqlQuery(holder()).exec("ROLLBACK");
                                                                holder().close();
                                                                QSqlDatabase::removeDatabase("holder");
                                                            }}),
                         [](const auto &info) { return std::string(info.param.title); });

TEST_F(OperatorAccountsTest, ChangePasswordNeedsTheOldOneAndWorksForAnyType)
{
    accounts.addOperator("viewer", "old", 2);
    // The old password is checked before anything is written, and a type 2 operator may change it
    // although it cannot log in.
    EXPECT_EQ(accounts.changePassword("viewer", "bad", "new"), OperatorAccounts::ChangeResult::WrongOldPassword);
    EXPECT_EQ(accounts.changePassword("viewer", "old", "new"), OperatorAccounts::ChangeResult::Changed);
    accounts.addOperator("admin", "a", 1);
    EXPECT_EQ(accounts.changePassword("admin", "a", "b"), OperatorAccounts::ChangeResult::Changed);
    // After the change only the new password logs in.
    EXPECT_FALSE(accounts.login("admin", "a"));
    EXPECT_TRUE(accounts.login("admin", "b"));
}

TEST_F(OperatorAccountsTest, PasswordsAreNeverStoredInClear)
{
    accounts.addOperator("admin", "visible", 1);
    // Checks only that the clear text does not appear inside the stored value.
    EXPECT_FALSE(storedPassword("admin").contains("visible"));
}

} // namespace
