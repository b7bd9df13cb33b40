/*
 * Tests that DatabaseTarget::sendLockFile gives one lock file per SQLite database file, whether
 * the file is named by absolute path, by a path relative to the working directory, or through a
 * symbolic link to its folder. A SendThreadLock held on that file makes a second acquire fail,
 * while the lock for another database file stays free. For a PostgreSQL URL the lock lies in the
 * program folder, so each folder has its own.
 */
#include "common/SendThreadLock.h"
#include "data/DatabaseTarget.h"

#include "TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Senders on SQLite are kept apart by the database file, whichever folder they run from and
// however they name the file.
class SendThreadLockTest : public ::testing::Test
{
protected:
    // Creates an empty marqueelink.db so that paths to it resolve, and a symbolic link to the
    // folder placed next to the folder.
    void SetUp() override
    {
        QFile database(folder.filePath(QStringLiteral("marqueelink.db")));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(folder.path(), linkedFolder()));
    }
    // The link lies outside the temporary folder, so it is removed here rather than with the
    // folder.
    void TearDown() override { QFile::remove(linkedFolder()); }

    QString linkedFolder() const { return folder.path() + QStringLiteral("-link"); }
    static QString lockOf(const QString &url) { return DatabaseTarget{url, QString()}.sendLockFile(); }

    TempProgramFolder folder;
};

TEST_F(SendThreadLockTest, OneDatabaseFileHasOneLockHoweverItIsNamed)
{
    // An empty URL stands for the default database in the program folder.
    const QString programFolderDatabase = lockOf(QString());
    const QStringList sameFile{
        lockOf(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("marqueelink.db"))),
        lockOf(QStringLiteral("sqlite:marqueelink.db")), // relative to the working directory, the folder here
        lockOf(QStringLiteral("sqlite:") + linkedFolder() + QStringLiteral("/marqueelink.db")),
    };
    for (const QString &lock : sameFile)
        EXPECT_EQ(lock, programFolderDatabase);
    EXPECT_NE(lockOf(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("other.db"))), programFolderDatabase);

    SendThreadLock console(programFolderDatabase);
    ASSERT_TRUE(console.acquire());
    SendThreadLock otherFolder(sameFile.back());
    // The same file reached through the link: the console already holds that lock, so this acquire
    // fails.
    EXPECT_FALSE(otherFolder.acquire());
    SendThreadLock otherDatabase(lockOf(QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("other.db"))));
    // A different database file has its own lock, which is still free.
    EXPECT_TRUE(otherDatabase.acquire());
}

TEST_F(SendThreadLockTest, OnPostgresEachProgramFolderHasItsOwnLock)
{
    const QString url = QStringLiteral("postgresql://desk@127.0.0.1:5432/fleet");
    const QString here = lockOf(url);
    // The lock path is under the program folder even though the URL names a server.
    EXPECT_TRUE(here.startsWith(folder.path())) << here.toStdString();
    TempProgramFolder otherDesk;
    // Once a second TempProgramFolder exists, the same URL gives a different lock path.
    EXPECT_NE(lockOf(url), here);
}

} // namespace
