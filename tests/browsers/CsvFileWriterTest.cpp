/*
 * Checks that the CSV writer quotes a field only when it holds a comma, a quote or a line break,
 * and that it doubles inner quotes. It writes a UTF-8 byte order mark first and ends each line
 * with CRLF. A path inside a missing folder gives a non-empty error text instead of an empty one.
 */
#include "browsers/CsvFileWriter.h"

#include "TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct CsvCase
{
    const char *name;
    QStringList row;
    QByteArray line;
};

TEST(CsvFileWriter, QuotesOnlyFieldsThatNeedIt)
{
    const CsvCase cases[] = {
        {"plain", {QStringLiteral("1"), QStringLiteral("节目")}, "1,节目"},
        {"comma", {QStringLiteral("a,b")}, "\"a,b\""},
        {"quote", {QStringLiteral("say \"hi\"")}, "\"say \"\"hi\"\"\""},
        {"newline", {QStringLiteral("two\nlines"), QString()}, "\"two\nlines\","},
    };
    TempProgramFolder folder;
    for (const CsvCase &c : cases) {
        // Every case rewrites the same file, so each read sees only that case's output.
        const QString path = folder.filePath(QStringLiteral("out.csv"));
        ASSERT_EQ(CsvFileWriter::write({c.row}, path), QString()) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + c.line + "\r\n") << c.name;
    }
}

TEST(CsvFileWriter, UnwritablePathIsAnError)
{
    TempProgramFolder folder;
    EXPECT_NE(CsvFileWriter::write({{QStringLiteral("x")}}, folder.filePath(QStringLiteral("no/such/out.csv"))), QString());
}

} // namespace
