/*
 * Tests marqueelinkctl's program commands on a SQLite database in the fixture folder: recycling,
 * restoring and purging, adding programs from a picture, a program document or laid-out text, and
 * the messages for refused input. CtlProgramTest writes two program rows and their display links
 * straight into the file through its own Qt SQL connection. CtlProgramAddTest adds display 甲
 * through the ctl and saves a green 160×112 picture. Each test checks the ctl's exit status and
 * output, then the listings, user log, stored columns or Temp bitmap to confirm what was stored
 * and that refused commands stored nothing.
 */
#include "CtlDatabase.h"

#include "programs/BmpImageReader.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/TextPage.h"

#include <QFile>
#include <QJsonObject>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextDocument>

namespace {

// Two programs, 1 and 2, each linked with one display, written straight into the database file.
class CtlProgramTest : public CtlDatabase
{
protected:
    void SetUp() override
    {
        CtlDatabase::SetUp();
        {
            // The connection has its own name and lives inside the braces, so every QSqlDatabase
            // and QSqlQuery copy is gone before removeDatabase, as Qt requires for removing a
            // connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
            db.setDatabaseName(folder.filePath(QStringLiteral("marqueelink.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (int id : {1, 2}) {
                query.prepare(QStringLiteral(
                    "INSERT INTO Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2) VALUES (?,?,?,?)"));
                query.addBindValue(id);
                query.addBindValue(QStringLiteral("节目%1").arg(id));
                query.addBindValue(id);
                query.addBindValue(QStringLiteral("正常"));
                ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
                // Both programs are linked to display 1, giving the recycle and restore commands
                // programs with an attachment.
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

    // Recycling removes program 1 from the programs listing and writes one user-log entry; restore
    // then puts it back in the listing.
    const CtlOutcome recycled = ctl({"program", "recycle", "1"});
    ASSERT_EQ(recycled.status, 0) << recycled.err.toStdString();
    EXPECT_EQ(recycled.out.trimmed(), QStringLiteral("节目删除成功！"));
    EXPECT_EQ(column(listing({"programs"}), "PI_ID"), QStringList{"2"});
    EXPECT_EQ(column(listing({"userlog"}), "信息"), QStringList{"删除节目:1"});

    const CtlOutcome restored = ctl({"program", "restore", "1"});
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out.trimmed(), QStringLiteral("恢复完成！"));
    EXPECT_EQ(column(listing({"programs"}), "PI_ID"), (QStringList{"1", "2"}));

    // Purge is allowed only from the recycle bin; afterwards restore of 2 reports it is not in the
    // bin, showing the row is gone rather than recycled.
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
    // Unknown id, a program not in the bin, a non-integer or missing id and an unknown subcommand
    // are all refused, and the listing afterwards still holds both programs.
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

// A register with one display and a picture file to make programs from.
class CtlProgramAddTest : public CtlDatabase
{
protected:
    void SetUp() override
    {
        CtlDatabase::SetUp();
        expectSuccess({"display", "add", "--name", "甲", "--number", "BX-GP000001"});
        QImage picture(160, 112, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(picturePath));
    }

    // The stored columns of a program: its name, size, whether both archives are there, and its
    // daily play period.
    QStringList storedRow(int programId) const
    {
        // SQLite turns length(...)>0 into 1 or 0, read back as the strings "1" and "0"; an
        // unopened file or an absent id leaves the list empty, so the comparison fails.
        QStringList values;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(folder.filePath(QStringLiteral("marqueelink.db")));
            if (db.open()) {
                QSqlQuery query(db);
                query.prepare(QStringLiteral(
                    "SELECT PI_Matter,PI_Width,PI_Height,length(PI_File)>0,length(PI_Bmp)>0,StartTime,EndTime "
                    "FROM Tab_ProgramInfo WHERE PI_ID=?"));
                query.addBindValue(programId);
                if (query.exec() && query.next())
                    for (int i = 0; i < 7; ++i)
                        values << query.value(i).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return values;
    }

    // folder belongs to the base class, which is constructed before this member, so the path can
    // be built here.
    QString picturePath = folder.filePath(QStringLiteral("green.png"));
};

TEST_F(CtlProgramAddTest, APictureOrADocumentBecomesAProgramLinkedToTheDisplays)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("早上好"));
    const QString documentPath = folder.filePath(QStringLiteral("greeting.rvf"));
    ASSERT_TRUE(ProgramDocumentFile::write(document, documentPath));

    struct Case
    {
        const char *name;
        QStringList content;
        int programId;
    };
    const Case cases[] = {
        {"图片节目", {"--image", picturePath}, 1},
        {"文档节目", {"--document", documentPath}, 2},
    };
    for (const Case &c : cases) {
        // The database starts without programs, so the picture program gets id 1 and the document
        // program id 2.
        const CtlOutcome added = ctl(QStringList{"program", "add", "--name", c.name, "--display", "甲"} + c.content);
        ASSERT_EQ(added.status, 0) << c.name << ": " << added.err.toStdString();
        // The new id goes to standard output and the success message to standard error.
        EXPECT_EQ(added.out, QStringLiteral("节目编号:%1\n").arg(c.programId)) << c.name;
        EXPECT_EQ(added.err.trimmed(), QStringLiteral("节目信息保存成功！")) << c.name;
        EXPECT_EQ(storedRow(c.programId),
                  (QStringList{QString::fromUtf8(c.name), "160", "112", "1", "1", "00:00:01", "23:59:59"}))
            << c.name;
        // Each add also writes the page bitmap Temp/<id>.bmp under the folder.
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Temp/%1.bmp").arg(c.programId)))) << c.name;
    }
    const QJsonArray programs = listing({"programs"});
    EXPECT_EQ(column(programs, "PI_Matter"), (QStringList{"图片节目", "文档节目"}));
    // The two archive columns hold bytes, so the JSON listing must leave them out.
    for (const char *archive : {"PI_File", "PI_Bmp"})
        EXPECT_FALSE(programs.first().toObject().contains(QString::fromLatin1(archive)))
            << archive << " is bytes, not text";
    const QJsonArray log = listing({"userlog"});
    EXPECT_EQ(column(log, "信息"), (QStringList{"增加显示屏", "增加节目", "增加节目"}));
    EXPECT_EQ(column(log, "用户名"), (QStringList{"", "甲", "甲"}));
}

TEST_F(CtlProgramAddTest, AddingNamesItsFailuresAndStoresNothing)
{
    // 已有 exists first so the duplicate-name case has something to clash with; the final listing
    // holding only it shows that no failing add stored a row.
    expectSuccess({"program", "add", "--name", "已有", "--display", "甲", "--image", picturePath});
    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    const QString notADocument = folder.filePath(QStringLiteral("notes.rvf"));
    {
        // A file of plain text with the document extension, so the document reader, not the file
        // lookup, has to refuse it.
        QFile file(notADocument);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain text");
    }
    struct Case
    {
        QStringList arguments;
        QString message;
    };
    // Giving two content sources is refused with the same message as giving none.
    const Case cases[] = {
        {{"--name", "新", "--display", "丙", "--image", picturePath}, "当前显示屏[丙]不存在！"},
        {{"--name", "新", "--image", picturePath}, "请先选中显示屏，再操作！（--display、--group 或 --all）"},
        {{"--name", "新", "--display", "甲", "--image", missing}, "不能打开图片文件： " + missing},
        {{"--name", "新", "--display", "甲", "--document", notADocument}, "不是节目文档文件"},
        {{"--name", "新", "--display", "甲"},
         "请给出节目内容：--document 文档文件、--image 图片文件 或 --text 文字（三者选一）"},
        {{"--name", "新", "--display", "甲", "--image", picturePath, "--document", notADocument},
         "请给出节目内容：--document 文档文件、--image 图片文件 或 --text 文字（三者选一）"},
        {{"--display", "甲", "--image", picturePath}, "节目名称：不允许为空！"},
        {{"--name", "已有", "--display", "甲", "--image", picturePath}, "节目:已有 已存在，请修改节目名称。"},
    };
    for (const Case &c : cases)
        expectFailure(QStringList{"program", "add"} + c.arguments, c.message);
    EXPECT_EQ(column(listing({"programs"}), "PI_Matter"), QStringList{"已有"});
}

TEST_F(CtlProgramAddTest, TextIsLaidOutAsTheEditorLaysItOutInTheSizeColourAndAlignmentGiven)
{
    // "\\n" passes a backslash and an n to the ctl, which must turn them into a line break, since
    // the expected layout uses a real "\n".
    const CtlOutcome added = ctl({"program", "add", "--name", "施工", "--display", "甲", "--text", "前方施工\\n请绕行",
                                  "--size", "12", "--colour", "green", "--align", "center"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, QStringLiteral("节目编号:1\n"));

    QFile stored(folder.filePath(QStringLiteral("Temp/1.bmp")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The stored bitmap is decoded and compared with TextPage::layOut rendered by
    // PageImageRenderer on a 160×112 page in green 0,255,0 and centred, the style expected from
    // --colour green and --align center.
    const QImage page = BmpImageReader::read(stored.readAll(), nullptr).convertToFormat(QImage::Format_RGB32);
    TextPage::Style style;
    style.points = 12;
    style.colour = QColor(0, 255, 0);
    style.alignment = Qt::AlignHCenter;
    const TextPage::Layout expected = TextPage::layOut(QStringLiteral("前方施工\n请绕行"), style, QSize(160, 112));
    EXPECT_EQ(page, PageImageRenderer::renderPage(*expected.document).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(storedRow(1).value(0), QStringLiteral("施工"));
}

TEST_F(CtlProgramAddTest, TextIsRefusedWhenItDoesNotFitOrItsStyleIsUnknown)
{
    struct Case
    {
        QStringList arguments;
        QString message;
    };
    // At size 16 the page holds 4 lines and six are given; at 72 it holds 1 and 请绕行 wraps to 3.
    // Sizes must lie in 1 to 72, so 0 and 73 are refused, and text plus a picture is two content
    // sources.
    const Case cases[] = {
        {{"--text", "一\\n二\\n三\\n四\\n五\\n六", "--size", "16"},
         "文字超出节目页面：按此字号页面只能显示4行，文字排成了6行"},
        {{"--text", "请绕行", "--size", "72"}, "文字超出节目页面：按此字号页面只能显示1行，文字排成了3行"},
        {{"--text", "施工", "--colour", "blue"}, "未知颜色：blue（red、green 或 yellow）"},
        {{"--text", "施工", "--align", "justify"}, "未知对齐方式：justify（left、center 或 right）"},
        {{"--text", "施工", "--size", "0"}, "字号必须是1到72之间的整数"},
        {{"--text", "施工", "--size", "73"}, "字号必须是1到72之间的整数"},
        {{"--text", "施工", "--image", picturePath},
         "请给出节目内容：--document 文档文件、--image 图片文件 或 --text 文字（三者选一）"},
    };
    for (const Case &c : cases)
        expectFailure(QStringList{"program", "add", "--name", "新", "--display", "甲"} + c.arguments, c.message);
    EXPECT_TRUE(column(listing({"programs"}), "PI_Matter").isEmpty());
    // No bitmap under Temp shows that a refused text was not rendered before the check failed.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Temp/1.bmp"))));
}

} // namespace
