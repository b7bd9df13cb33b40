/*
 * Checks the CSV and xlsx table readers and the reader chosen from a file's name, by feeding them
 * bytes and comparing either their rows, flattened to text, or the message of the AppError they
 * throw. CSV cases go to CsvTableReader::read as bytes. Xlsx cases are zipped by ZipTestArchives
 * from the XML parts below, written to a temporary folder and read by path. Each reader tags a row
 * with the file or sheet line it starts on, and the flattened form keeps that number in front of
 * the cells.
 */
#include "common/AppError.h"
#include "documents/CsvTableReader.h"
#include "displays/import/DisplayTableFile.h"
#include "documents/XlsxTableReader.h"

#include "TempProgramFolder.h"
#include "ZipTestArchives.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Rows as "line:cell|cell|...", one text per row, so a table of cases reads at a glance.
QStringList flattened(const TableRows &rows)
{
    QStringList texts;
    for (const TableRow &row : rows)
        texts << QString::number(row.line) + QLatin1Char(':') + row.cells.join(QLatin1Char('|'));
    return texts;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A fatal assertion here ends only this helper, and the calling test goes on. The QFile closes
    // at the end of scope, so the bytes are on disk before a reader opens the path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the message of the AppError the read throws, or "(no error)" when it returns normally;
// any other exception passes through to the test.
QString errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const AppError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

TEST(CsvTableReader, ReadsFieldsAsSpreadsheetProgramsWriteThem)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QStringList rows;
    };
    // LF, CRLF and a lone CR each end a row, a missing final break still yields the last row, and
    // a leading byte order mark is dropped from the first cell.
    const Case cases[] = {
        {"plain", "a,b\n1,2\n", {"1:a|b", "2:1|2"}},
        {"noFinalLineBreak", "a,b\n1,2", {"1:a|b", "2:1|2"}},
        {"crLf", "a,b\r\n1,2\r\n", {"1:a|b", "2:1|2"}},
        {"crOnly", "a,b\r1,2\r", {"1:a|b", "2:1|2"}},
        {"byteOrderMark", "\xEF\xBB\xBF显示屏名称,x\n", {"1:显示屏名称|x"}},
        {"quotedSeparator", "\"a,b\",c\n", {"1:a,b|c"}},
        {"doubledQuote", "\"say \"\"hi\"\"\",c\n", {"1:say \"hi\"|c"}},
        {"emptyFields", ",,\n", {"1:||"}},
        {"emptyLineKept", "a\n\nb\n", {"1:a", "2:", "3:b"}},
        // A line break inside quotes belongs to the field; the next row starts on a later line.
        {"quotedLineBreak", "\"one\ntwo\",x\r\nnext,y\n", {"1:one\ntwo|x", "3:next|y"}},
        {"quotedCrLf", "\"one\r\ntwo\",x\nnext\n", {"1:one\r\ntwo|x", "3:next"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(flattened(CsvTableReader::read(c.content)), c.rows) << c.name;
}

TEST(CsvTableReader, RefusesAnUnendedQuoteAndTextThatIsNotUtf8)
{
    EXPECT_EQ(errorOf([] { CsvTableReader::read("a,b\n1,\"open\n\n"); }), QStringLiteral("第 2 行：引号未闭合"));
    // "显示屏" in GB18030, as a spreadsheet program on a Chinese system may save it.
    EXPECT_EQ(errorOf([] { CsvTableReader::read("\xCF\xD4\xCA\xBE\xC6\xC1,x\n"); }),
              QStringLiteral("文件不是 UTF-8 编码的文本，请另存为 UTF-8 编码的 CSV 文件"));
}

// Parts are found through these relationships, not by fixed names: rId7 is relative to xl/, rId8
// is an absolute path from the package root, and the shared strings are in xl/strings.xml rather
// than a conventional name.
const QByteArray kRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"/xl/worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId9\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"strings.xml\"/>"
    "</Relationships>";

// The sheet listed first is stored as sheet2.xml: the workbook's order counts, not the part's name.
const QByteArray kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"显示屏\" sheetId=\"2\" r:id=\"rId8\"/><sheet name=\"其他\" sheetId=\"1\" r:id=\"rId7\"/>"
    "</sheets></workbook>";

// Three strings, indices 0 to 2. Index 1 is rich text whose runs join into one string, keeping the
// preserved trailing space and leaving out the phonetic rPh text, as row 3 below shows. Index 3 is
// past the end and is refused further down.
const QByteArray kSharedStrings =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"3\">"
    "<si><t>显示屏名称</t></si>"
    "<si><r><rPr><b/></rPr><t>北区</t></r><r><t xml:space=\"preserve\">一号 </t></r>"
    "<rPh sb=\"0\" eb=\"2\"><t>ベイク</t></rPh></si>"
    "<si><t>GPRS编号(11位)</t></si>"
    "</sst>";

QByteArray sheet(const QByteArray &rows)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
        + "</sheetData></worksheet>";
}

// sheet1.xml holds a lone 9 that must never appear in a result, because the workbook lists
// sheet2.xml first.
QByteArray workbook(const QByteArray &firstSheetRows, const QByteArray &strings = kSharedStrings)
{
    return ZipTestArchives::build({{"[Content_Types].xml", "<Types/>"},
                                   {"xl/workbook.xml", kWorkbook},
                                   {"xl/_rels/workbook.xml.rels", kRelationships},
                                   {"xl/strings.xml", strings},
                                   {"xl/worksheets/sheet1.xml", sheet("<row r=\"1\"><c r=\"A1\"><v>9</v></c></row>")},
                                   {"xl/worksheets/sheet2.xml", sheet(firstSheetRows)}});
}

TEST(XlsxTableReader, ReadsTheFirstSheetWithSharedAndInlineStringsAndNumbersAsShown)
{
    TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    writeFile(
        path,
        workbook(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>2</v></c></row>"
            // Row 2 is left out by the spreadsheet; rows keep their sheet numbers.
            "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>BX-GP000001</t></is></c>"
            "<c r=\"C3\"><v>160</v></c><c r=\"D3\"><v>1.3800138E10</v></c><c r=\"E3\" t=\"n\"><v>2.5</v></c></row>"
            "<row r=\"4\"><c r=\"B4\" t=\"b\"><v>1</v></c><c r=\"C4\" t=\"str\"><f>A1</f><v>显示屏名称</v></c>"
            "<c r=\"D4\" s=\"3\"/></row>"
            "<row r=\"5\"/>"
            // Cells and rows without a reference follow the one before.
            "<row><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>7</v></c></row>"));
    // Traced: A1 and C1 take shared strings 0 and 2, with the absent B1 left empty. 1.3800138E10
    // shows as 13800138000, boolean 1 reads TRUE, and the formula cell gives its cached value. The
    // styled empty D4 still adds a fourth, empty cell, the empty row 5 is kept, and the unnumbered
    // row becomes 6.
    EXPECT_EQ(flattened(XlsxTableReader::read(path)),
              (QStringList{"1:显示屏名称||GPRS编号(11位)", "3:北区一号 |BX-GP000001|160|13800138000|2.5",
                           "4:|TRUE|显示屏名称|", "5:", "6:x|7"}));
}

TEST(XlsxTableReader, RefusesWhatIsNoReadableWorkbook)
{
    TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    struct Case
    {
        const char *name;
        QByteArray content;
        const char *error;
    };
    // Each case overwrites the same path. Text that is no zip and a zip without the workbook part
    // give the same message. Row and cell numbers must rise, and the first that does not is the
    // one named. XFE is one column past XFD, the last column a sheet allows.
    const Case cases[] = {
        {"notAZip", "a,b\n1,2\n", "不是可读的 xlsx 工作簿：缺少或不能解压 xl/workbook.xml"},
        {"noWorkbook", ZipTestArchives::build({{"xl/worksheets/sheet1.xml", sheet("")}}),
         "不是可读的 xlsx 工作簿：缺少或不能解压 xl/workbook.xml"},
        {"unknownString", workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"),
         "不是可读的 xlsx 工作簿：xl/worksheets/sheet2.xml 引用了不存在的共享字符串：3"},
        {"rowsOutOfOrder", workbook("<row r=\"2\"/><row r=\"1\"/>"),
         "不是可读的 xlsx 工作簿：xl/worksheets/sheet2.xml 的行号无效：1"},
        {"cellsOutOfOrder", workbook("<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>"),
         "不是可读的 xlsx 工作簿：xl/worksheets/sheet2.xml 的单元格位置无效：A1"},
        {"columnPastTheLast", workbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
         "不是可读的 xlsx 工作簿：xl/worksheets/sheet2.xml 的单元格位置无效：XFE1"},
        {"brokenXml", workbook("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
         "不是可读的 xlsx 工作簿：xl/worksheets/sheet2.xml 第 1 行：Opening and ending tag mismatch."},
    };
    for (const Case &c : cases) {
        writeFile(path, c.content);
        EXPECT_EQ(errorOf([&path] { XlsxTableReader::read(path); }), QString::fromUtf8(c.error)) << c.name;
    }
}

TEST(DisplayTableFile, ChoosesTheReaderByTheNamesEndingAndRefusesOtherAndOversizedFiles)
{
    TempProgramFolder folder;
    // The upper-case ending still picks the CSV reader.
    writeFile(folder.filePath(QStringLiteral("LIST.CSV")), "a,b\n");
    EXPECT_EQ(flattened(DisplayTableFile::read(folder.filePath(QStringLiteral("LIST.CSV")))), QStringList{"1:a|b"});
    const QString missing = folder.filePath(QStringLiteral("none.xlsx"));
    EXPECT_EQ(errorOf([&] { DisplayTableFile::read(missing); }), QStringLiteral("不能打开文件：") + missing);
    // Larger than any display list: refused before it is read (the file is sparse, nothing is written).
    const QString huge = folder.filePath(QStringLiteral("huge.csv"));
    QFile hugeFile(huge);
    // One byte past 64 MiB: 64 × 1024 × 1024 + 1 = 67,108,865. resize sets the length without
    // writing any data.
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize(64 * 1024 * 1024 + 1));
    hugeFile.close();
    EXPECT_EQ(errorOf([&] { DisplayTableFile::read(huge); }), QStringLiteral("文件太大：") + huge);
    const QString other = folder.filePath(QStringLiteral("list.xls"));
    // The content is valid CSV, yet the .xls ending is refused: the reader is chosen by name, not
    // by content.
    writeFile(other, "a,b\n");
    EXPECT_EQ(errorOf([&] { DisplayTableFile::read(other); }), QStringLiteral("只能导入 .csv 或 .xlsx 文件：") + other);
}

} // namespace
