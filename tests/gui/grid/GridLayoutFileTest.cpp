/*
 * Tests that GridLayoutFile writes and reads back a grid's layout, which is its column count,
 * header state bytes and statement template. It also checks that read refuses truncated, padded or
 * oversized files and leaves the passed-in layout unchanged when it does. Both calls return an
 * empty string on success and a message otherwise. reportLines merges startup problem messages
 * into the lines that are shown.
 */
#include "gui/grid/GridLayoutFile.h"

#include "TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(GridLayoutFile, RoundTripsEveryPart)
{
    TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("grd_sendlog_sel.txt"));
    // The length 9 is given so that the embedded zero byte does not end the literal; the state
    // also holds a 0xff byte.
    const GridLayout written{5, QByteArray("\x00\x01state\xff", 9),
                             QStringLiteral("SELECT $Columns FROM Tab_SendLog$Wherestr$Orderby")};
    ASSERT_EQ(GridLayoutFile::write(path, written), QString());
    GridLayout read;
    ASSERT_EQ(GridLayoutFile::read(path, read), QString());
    EXPECT_EQ(read.columnCount, 5);
    EXPECT_EQ(read.headerState, written.headerState);
    EXPECT_EQ(read.statementTemplate, written.statementTemplate);
}

TEST(GridLayoutFile, EveryTruncationIsRefusedAndLeavesTheLayoutAlone)
{
    TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("grd_test_sel.txt"));
    ASSERT_EQ(GridLayoutFile::write(path, GridLayout{3, QByteArray(40, 'x'), QStringLiteral("SELECT $Columns FROM T")}),
              QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Each prefix of the file, from empty up to one byte short of the whole, is written in turn
    // and must be refused.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(length));
        file.close();
        // The preset values show that a refused read does not partly overwrite the layout.
        GridLayout layout{7, QByteArray("keep"), QStringLiteral("kept")};
        EXPECT_NE(GridLayoutFile::read(path, layout), QString()) << length;
        EXPECT_EQ(layout.columnCount, 7) << length;
        EXPECT_EQ(layout.headerState, QByteArray("keep")) << length;
    }
}

TEST(GridLayoutFile, TrailingBytesAndHugeLengthsAreRefused)
{
    TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("grd_test_sel.txt"));
    ASSERT_EQ(GridLayoutFile::write(path, GridLayout{1, QByteArray("s"), QString()}), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Bytes appended after a complete layout make the file invalid.
    file.write("junk");
    file.close();
    GridLayout layout;
    EXPECT_NE(GridLayoutFile::read(path, layout), QString());

    // magic, version, column count, then a header state claiming 2 GB.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromHex("0000000c") + "MLGRIDLAYOUT"
               + QByteArray::fromHex("00000001"
                                     "00000001"
                                     "7ffffff0")
               + "abc");
    file.close();
    // Only three bytes follow the claimed length, so the read must fail instead of taking the
    // length as real.
    EXPECT_NE(GridLayoutFile::read(path, layout), QString());
}

// Read at start, every grid's missing file is named in one line; an unreadable one keeps its own.
TEST(GridLayoutFile, MissingFilesAreReportedInOneLine)
{
    // problems are the per-grid messages given in; lines are the merged lines expected back.
    struct Case
    {
        const char *name;
        QStringList problems;
        QStringList lines;
    };
    // Messages about missing files share one prefix and are joined after it with 、; any other kind
    // keeps its own line after the merged one, as in the third case, where the b message comes
    // last although it was listed second.
    const Case cases[] = {
        {"nothing missing", {}, {}},
        {"three missing",
         {"表格布局文件不存在：/p/a.txt", "表格布局文件不存在：/p/b.txt", "表格布局文件不存在：/p/c.txt"},
         {"表格布局文件不存在：/p/a.txt、/p/b.txt、/p/c.txt"}},
        {"one unreadable among missing ones",
         {"表格布局文件不存在：/p/a.txt", "表格布局文件无法读取：/p/b.txt", "表格布局文件不存在：/p/c.txt"},
         {"表格布局文件不存在：/p/a.txt、/p/c.txt", "表格布局文件无法读取：/p/b.txt"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridLayoutFile::reportLines(c.problems), c.lines) << c.name;
}

} // namespace
