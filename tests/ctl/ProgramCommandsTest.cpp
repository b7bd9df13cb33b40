#include "CtlDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Two programs, 1 and 2, each linked with one display, written straight into the database file.
class CtlProgramTest : public CtlDatabase
{
protected:
    void SetUp() override
    {
        CtlDatabase::SetUp();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            db.setDatabaseName(folder.filePath(QStringLiteral("marqueelink.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (int id : {1, 2}) {
                query.prepare(QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2) VALUES (?,?,?,?)"));
                query.addBindValue(id);
                query.addBindValue(QStringLiteral("节目%1").arg(id));
                query.addBindValue(id);
                query.addBindValue(QStringLiteral("正常"));
                ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
                query.prepare(QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID) VALUES (?,1)"));
                query.addBindValue(id);
                ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    }
};

TEST_F(CtlProgramTest, ProgramsGoToTheRecycleBinAndBackOrAreDeletedForGood)
{
    EXPECT_EQ(column(listing({"programs"}), "PI_Matter"), (QStringList{"节目1", "节目2"}));

    const CtlOutcome recycled = ctl({"program", "recycle", "1"});
    ASSERT_EQ(recycled.status, 0) << recycled.err.toStdString();
    EXPECT_EQ(recycled.out.trimmed(), QStringLiteral("节目删除成功！"));
    EXPECT_EQ(column(listing({"programs"}), "PI_ID"), QStringList{"2"});
    EXPECT_EQ(column(listing({"userlog"}), "信息"), QStringList{"删除节目:1"});

    const CtlOutcome restored = ctl({"program", "restore", "1"});
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out.trimmed(), QStringLiteral("恢复完成！"));
    EXPECT_EQ(column(listing({"programs"}), "PI_ID"), (QStringList{"1", "2"}));

    expectSuccess({"program", "recycle", "2"});
    expectSuccess({"program", "purge", "2"});
    EXPECT_EQ(column(listing({"programs"}), "PI_ID"), QStringList{"1"});
    expectFailure({"program", "restore", "2"}, "节目[2]不在回收站中！");
}

TEST_F(CtlProgramTest, ProgramCommandsNameTheirFailures)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"program", "recycle", "99"}, "请先选中要删除的节目，再点击[删除]"},
        {{"program", "restore", "1"}, "节目[1]不在回收站中！"},
        {{"program", "purge", "1"}, "节目[1]不在回收站中！"},
        {{"program", "recycle", "x"}, "节目编号不是整数：x"},
        {{"program", "recycle"}, "缺少节目编号"},
        {{"program", "copy", "1"}, "未知操作：program copy"},
    };
    for (const Case &c : cases)
        expectFailure(c.arguments, QString::fromUtf8(c.message));
    EXPECT_EQ(column(listing({"programs"}), "PI_ID"), (QStringList{"1", "2"}));
}

} // namespace
