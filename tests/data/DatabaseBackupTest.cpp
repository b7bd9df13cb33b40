#include "common/AppError.h"
#include "data/Database.h"
#include "data/DatabaseBackup.h"
#include "data/DbError.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "data/SchemaVersion.h"
#include "data/SqliteFileCopy.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"

#include "FileModes.h"
#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Groups and the parameter "Groups" counting them, as one database holds them.
struct GroupCount
{
    int rows = -1;
    int counter = -1;
};

GroupCount groupsIn(const QSqlDatabase &db)
{
    SqlStatement rows(db, "select count(*) from Tab_GroupInfo");
    rows.exec().next();
    SqlStatement counter(db, "select fieldvalue from tabparameter where fieldname='Groups'");
    counter.exec();
    return {rows.value(0).toInt(), counter.next() ? counter.value(0).toInt() : 0};
}

GroupCount groupsInFile(const QString &file)
{
    GroupCount count;
    {
        const QSqlDatabase db = Database::open("copy", DatabaseTarget{"sqlite:" + file, QString()});
        count = groupsIn(db);
    }
    Database::close("copy");
    return count;
}

bool waitFor(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(5);
    return condition();
}

// Another connection goes on adding groups, each with its counter in one transaction, until stopped.
class Writer final
{
public:
    Writer()
        : m_thread([this] { run(); })
    {
    }
    ~Writer() { stop(); }

    int written() const { return m_written; }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        const QSqlDatabase db = Database::local();
        SqlStatement::execute(
            db, "insert into tabparameter (fieldname,fieldvalue,fieldtext,remark) values ('Groups',0,'','')");
        for (int i = 1; !m_stop; ++i) {
            Transaction transaction(db, Transaction::Lock::Write);
            SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name) values (?,?)",
                                  {i, QString::number(i)});
            SetParamValue(db, "Groups", i);
            transaction.commit();
            m_written = i;
        }
        Database::closeThreadConnection();
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_written{0};
    std::thread m_thread;
};

TEST(DatabaseBackup, RoundTripsADatabaseWhileAnotherConnectionWrites)
{
    TestDatabase database;
    const QString copy = database.folder().filePath("copy.bak");
    Writer writer;
    ASSERT_TRUE(waitFor([&] { return writer.written() >= 20; }));
    const int before = writer.written();
    DatabaseBackup::backup(Database::target(), copy);
    ASSERT_TRUE(waitFor([&] { return writer.written() >= before + 20; }));
    writer.stop();

    // One moment of the database, at least as late as the start of the backup.
    const GroupCount copied = groupsInFile(copy);
    EXPECT_EQ(copied.rows, copied.counter);
    EXPECT_GE(copied.rows, before);
    EXPECT_LT(copied.rows, writer.written());
    EXPECT_EQ(modeOf(copy), mode_t(0600));
    EXPECT_FALSE(QFile::exists(copy + "-wal"));

    // This thread's connection stays open and sees the restored content.
    ASSERT_EQ(groupsIn(database.db()).rows, writer.written());
    DatabaseBackup::restore(Database::target(), copy);
    const GroupCount restored = groupsIn(database.db());
    EXPECT_EQ(restored.rows, copied.rows);
    EXPECT_EQ(restored.counter, copied.counter);
}

TEST(DatabaseBackup, AnExistingFileIsNeverOverwritten)
{
    TestDatabase database;
    const QString file = database.folder().filePath("taken.bak");
    QFile taken(file);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep");
    taken.close();
    try {
        DatabaseBackup::backup(Database::target(), file);
        FAIL() << "overwritten";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "备份文件已存在：" + file);
    }
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "keep");
}

// The copy goes only into a file it creates itself: a link planted at the name, whether its target
// exists or not, fails the copy and is not followed.
TEST(DatabaseBackup, ACopyIntoAPlantedLinkFailsAndLeavesItsTargetAlone)
{
    TestDatabase database;
    const QString link = database.folder().filePath("planted.bak");
    for (const bool targetExists : {true, false}) {
        const QString target = database.folder().filePath(targetExists ? "theirs.txt" : "absent.db");
        if (targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("theirs");
        }
        ASSERT_TRUE(QFile::link(target, link));
        EXPECT_THROW(SqliteFileCopy::copyToNewFile(Database::target().sqliteFile(), link, 1000), DbError)
            << targetExists;
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "theirs");
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        ASSERT_TRUE(QFile::remove(link));
    }
}

struct RestoreRefusal
{
    const char *name;
    // Makes the file to restore, or names another; returns the message expected.
    std::function<QString(QString &file)> make;
};

class RestoreRefused : public testing::TestWithParam<RestoreRefusal>
{
};

TEST_P(RestoreRefused, LeavesTheDatabaseAsItWas)
{
    TestDatabase database;
    SqlStatement::execute(database.db(), "insert into Tab_GroupInfo (GI_ID,GI_Name) values (7,'留下')");
    QString file = database.folder().filePath("candidate.bak");
    const QString expected = GetParam().make(file);
    try {
        DatabaseBackup::restore(Database::target(), file);
        FAIL() << "restored";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_TRUE(SqlStatement::exists(database.db(), "select * from Tab_GroupInfo where GI_ID=7"));
}

void writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefused,
    testing::Values(
        RestoreRefusal{"missing", [](QString &file) { return "备份文件不存在：" + file; }},
        RestoreRefusal{"notADatabase",
                       [](QString &file) {
                           writeBytes(file, QByteArray(4096, 'x'));
                           return file + " 不是显示屏管理系统的数据库（缺少数据表：" + Schema::localTables().join("、")
                               + "）";
                       }},
        RestoreRefusal{"otherTables",
                       [](QString &file) {
                           {
                               const QSqlDatabase other =
                                   Database::open("other", DatabaseTarget{"sqlite:" + file, QString()}, true);
                               SqlStatement::execute(other, "create table Tab_DisplayInfo (x integer)");
                           }
                           Database::close("other");
                           return file
                               + " 不是显示屏管理系统的数据库（缺少数据表：Tab_GroupInfo、Tab_ProgramInfo、"
                                 "Tab_ProgramAttach、TabTasklist、Tab_SendLog、Tab_UserInfo、Tab_UserLog、"
                                 "tabparameter、Tab_BillAttach）";
                       }},
        RestoreRefusal{
            "newerVersion",
            [](QString &file) {
                DatabaseBackup::backup(Database::target(), file);
                {
                    const QSqlDatabase newer = Database::open("newer", DatabaseTarget{"sqlite:" + file, QString()});
                    SchemaVersion::record(newer, SchemaVersion::kCurrent + 1);
                }
                Database::close("newer");
                return QStringLiteral("%1 的数据库结构版本为 %2，高于本程序支持的版本 %3，不能恢复。")
                    .arg(file)
                    .arg(SchemaVersion::kCurrent + 1)
                    .arg(SchemaVersion::kCurrent);
            }},
        RestoreRefusal{"theDatabaseItself",
                       [](QString &file) {
                           file = Database::target().sqliteFile();
                           return "备份文件就是当前的数据库：" + file;
                       }}),
    [](const testing::TestParamInfo<RestoreRefusal> &info) { return std::string(info.param.name); });

TEST(DatabaseBackup, AServerDatabaseIsLeftToTheServersTools)
{
    TempProgramFolder folder;
    const DatabaseTarget server{"postgresql://desk@127.0.0.1:5432/marqueelink", QString()};
    const QString expected = "PostgreSQL 数据库请使用服务器自带的工具备份和恢复：pg_dump 备份，pg_restore 恢复。";
    for (const auto &command :
         {std::function<void()>([&] { DatabaseBackup::backup(server, folder.filePath("a.bak")); }),
          std::function<void()>([&] { DatabaseBackup::restore(server, folder.filePath("a.bak")); })}) {
        try {
            command();
            ADD_FAILURE() << "not refused";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("a.bak")));
}

} // namespace
