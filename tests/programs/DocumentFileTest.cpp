/*
 * Tests how program documents are saved and loaded, from both ends. Real documents built by
 * richDocument go through ProgramDocumentFile's serialise, deserialise, write and read. Byte
 * streams are also built by hand with header, blockPayload, tablePayload, contentOf and
 * containerOf. Those streams follow the layout the reader expects: a magic and version header, a
 * counted list of named pictures, then a length-prefixed list of (kind, payload) items, where
 * tables and frames hold further item lists. Each test checks the LoadReport: ok and an error text
 * when a file is refused, and skipped entries for parts left out while the rest loads. Other
 * suites check the size, depth, measure and picture bounds.
 */
#include "LogCapture.h"
#include "PageDocuments.h"
#include "TempProgramFolder.h"

#include "programs/ContentBudget.h"
#include "programs/DocumentFormat.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/TextFormatCodec.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QImage picture()
{
    // An 8 by 6 green picture whose top-left pixel is red, so a reload that flipped, shifted or
    // recoloured it fails the exact QImage comparison.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixel(0, 0, qRgb(0xFF, 0, 0));
    return image;
}

// A page with what the editor produces: styled text, paragraph formats, a table with merged and
// nested cells, a picture, a list, margins and a background.
std::unique_ptr<QTextDocument> richDocument()
{
    // The margins 5, 4, 2 and 0 all differ, so a reload that swapped two sides fails the per-side
    // checks in the round-trip test.
    auto document = PageDocuments::empty();
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setLeftMargin(5);
    root.setTopMargin(4);
    root.setRightMargin(2);
    root.setBottomMargin(0);
    root.setBackground(Qt::black);
    document->rootFrame()->setFrameFormat(root);
    // The picture is registered under the name the image format further down refers to, so the
    // file has to carry it as an embedded picture.
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic-1")), picture());

    QTextCursor cursor(document.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    // The first paragraph is centred and indented, giving the file a non-default paragraph format
    // to keep.
    cursor.setBlockFormat(centred);
    QTextCharFormat bold = PageDocuments::text(Qt::red);
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("节目 "), bold);
    QTextCharFormat italic = PageDocuments::text(Qt::green, Qt::NoBrush, 16);
    italic.setFontItalic(true);
    italic.setFontUnderline(true);
    // A LineSeparator is a soft break inside the same paragraph, unlike insertBlock, so it has to
    // survive as text within one block.
    cursor.insertText(QStringLiteral("Ab") + QChar(QChar::LineSeparator) + QStringLiteral("cd"), italic);
    cursor.insertText(QStringLiteral(" bg"), PageDocuments::text(Qt::yellow, QBrush(Qt::white)));

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // A new right-aligned paragraph with its own block character format; the table is inserted at
    // this position.
    cursor.insertBlock(right, PageDocuments::text(Qt::green));

    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    tableFormat.setCellPadding(1);
    // Mixed fixed and percentage widths; the round-trip test compares these constraints directly
    // instead of relying on HTML.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 40),
                                           QTextLength(QTextLength::FixedLength, 30),
                                           QTextLength(QTextLength::PercentageLength, 30)});
    QTextTable *table = cursor.insertTable(3, 3, tableFormat);
    // Merging row 0, columns 0 and 1, makes cellAt(0, 1) return the merged cell that starts at
    // column 0, with a column span of 2.
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("合并"), PageDocuments::text(Qt::yellow));
    // A cell's format is a QTextCharFormat. The red background set on it is read back from
    // cellAt(1, 1) after reloading.
    QTextCharFormat cellFormat = table->cellAt(1, 1).format();
    cellFormat.setBackground(Qt::red);
    table->cellAt(1, 1).setFormat(cellFormat);
    table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("x"), PageDocuments::text(Qt::red));
    // The bottom-right cell holds text and then a 1 by 2 table of its own, giving the file a
    // nested table to write and read back.
    QTextCursor inner = table->cellAt(2, 2).firstCursorPosition();
    inner.insertText(QStringLiteral("in"), PageDocuments::text(Qt::green));
    inner.insertTable(1, 2)->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("n"));

    // lastPosition is the table's closing position, so one past it is the paragraph after the
    // table, where the picture goes.
    cursor.setPosition(table->lastPosition() + 1);
    QTextImageFormat image;
    image.setName(QStringLiteral("pic-1"));
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral(" 图"), PageDocuments::text(Qt::red));

    cursor.insertBlock();
    // The list format carries over through the next insertBlock, so the last two paragraphs share
    // one list whose count is 2.
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    return document;
}

// Searches only the root frame's direct children and returns the first table, or null when there
// is none; nested tables are never returned.
QTextTable *firstTable(const QTextDocument &document)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

// Serialises the document and reads the bytes into a fresh document with the same text width, so
// rendered pages compare like with like. The deserialise result is copied out only when a report
// is asked for.
std::unique_ptr<QTextDocument> reloaded(const QTextDocument &document,
                                        ProgramDocumentFile::LoadReport *report = nullptr)
{
    auto copy = std::make_unique<QTextDocument>();
    copy->setTextWidth(document.textWidth());
    const auto result = ProgramDocumentFile::deserialise(ProgramDocumentFile::serialise(document), *copy);
    if (report)
        *report = result;
    return copy;
}

TEST(DocumentFile, RoundTripKeepsFormatsTablesListsPicturesMarginsAndBackground)
{
    const auto original = richDocument();
    ProgramDocumentFile::LoadReport report;
    const auto copy = reloaded(*original, &report);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_TRUE(report.skipped.isEmpty()) << report.skipped.join(',').toStdString();

    // Comparing HTML covers text, character and block formats. The checks below cover structure
    // and page settings that the HTML leaves out.
    EXPECT_EQ(copy->toHtml().toStdString(), original->toHtml().toStdString());
    const QTextFrameFormat root = copy->rootFrame()->frameFormat();
    EXPECT_EQ(root.leftMargin(), 5);
    EXPECT_EQ(root.topMargin(), 4);
    EXPECT_EQ(root.rightMargin(), 2);
    EXPECT_EQ(root.bottomMargin(), 0);
    EXPECT_EQ(root.background().color(), QColor(Qt::black));
    EXPECT_EQ(copy->defaultFont(), original->defaultFont());
    EXPECT_EQ(copy->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic-1"))).value<QImage>(), picture());

    // Structure the HTML does not spell out.
    QTextTable *table = firstTable(*copy);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 1).column(), 0);
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(table->format().columnWidthConstraints(), firstTable(*original)->format().columnWidthConstraints());
    EXPECT_EQ(table->cellAt(1, 1).format().background().color(), QColor(Qt::red));
    EXPECT_EQ(copy->lastBlock().textList()->count(), 2);
    // A loaded document is expected to start with no undo history and with its modified flag
    // clear.
    EXPECT_FALSE(copy->isUndoAvailable());
    EXPECT_FALSE(copy->isModified());

    // What matters most: the page looks the same.
    EXPECT_EQ(PageImageRenderer::renderPage(*copy), PageImageRenderer::renderPage(*original));
}

// The target already holds text and a picture resource; both must be gone after loading rather
// than merged with the new content.
TEST(DocumentFile, LoadingReplacesEverythingInTheTargetDocument)
{
    auto target = PageDocuments::withText(QStringLiteral("old text"), PageDocuments::text(Qt::red));
    target->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("old")), picture());
    const auto source = PageDocuments::withText(QStringLiteral("new"), PageDocuments::text(Qt::green));
    ASSERT_TRUE(ProgramDocumentFile::deserialise(ProgramDocumentFile::serialise(*source), *target).ok);
    EXPECT_EQ(target->toPlainText(), QStringLiteral("new"));
    EXPECT_FALSE(target->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("old"))).isValid());
}

TEST(DocumentFile, WritesAndReadsFiles)
{
    TempProgramFolder folder;
    const auto original = richDocument();
    const QString path = folder.filePath(QStringLiteral("7.rvf"));
    // Writing to a file path and reading it back must match the in-memory round trip.
    ASSERT_TRUE(ProgramDocumentFile::write(*original, path));
    QTextDocument copy;
    const auto report = ProgramDocumentFile::read(path, copy);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_EQ(copy.toHtml(), original->toHtml());

    // write reports false when the folder doesn't exist, and read reports not ok for a missing
    // file.
    EXPECT_FALSE(ProgramDocumentFile::write(*original, folder.filePath(QStringLiteral("missing/7.rvf"))));
    EXPECT_FALSE(ProgramDocumentFile::read(folder.filePath(QStringLiteral("none.rvf")), copy).ok);
}

QByteArray header(quint16 version = DocumentFormat::kVersion, double leftMargin = 3.0)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    // Each hand-built stream pins kStreamVersion, because QDataStream encodes doubles, strings and
    // byte arrays according to its version, and a mismatch would misread the payload.
    stream.setVersion(DocumentFormat::kStreamVersion);
    stream.writeRawData(DocumentFormat::kMagic, sizeof DocumentFormat::kMagic);
    stream << version << leftMargin << 3.0 << 3.0 << 0.0;
    TextFormatCodec::writeColour(stream, Qt::black);
    TextFormatCodec::writeFont(stream, QFont());
    return out;
}

// A paragraph holding one fragment.
QByteArray blockPayload(const QString &text, const QTextCharFormat &format,
                        const QTextBlockFormat &paragraph = QTextBlockFormat())
{
    // The payload layout: paragraph format, block character format, a qint32 of -1 and an empty
    // QTextFormat in the slots the reader expects, a fragment count of 1, the text, and that
    // fragment's character format.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(DocumentFormat::kStreamVersion);
    TextFormatCodec::writeFormat(stream, paragraph);
    TextFormatCodec::writeFormat(stream, QTextCharFormat());
    stream << qint32(-1);
    TextFormatCodec::writeFormat(stream, QTextFormat());
    stream << quint32(1) << text;
    TextFormatCodec::writeFormat(stream, format);
    return out;
}

QByteArray blockPayload(const QString &text)
{
    // Shorthand for a one-fragment paragraph of red text.
    return blockPayload(text, PageDocuments::text(Qt::red));
}

// A content list of items of (kind, payload).
QByteArray contentOf(const QList<QPair<quint8, QByteArray>> &items)
{
    // The item count comes first, then each kind byte and its payload as a length-prefixed
    // QByteArray. An unknown or broken item therefore has a known length, and the damaged-item
    // tests show the reader going on with the next item.
    QByteArray content;
    QDataStream stream(&content, QIODevice::WriteOnly);
    stream.setVersion(DocumentFormat::kStreamVersion);
    stream << quint32(items.size());
    for (const auto &[kind, payload] : items)
        stream << kind << payload;
    return content;
}

// A whole file: header, the given pictures, then the content.
QByteArray containerOf(const QByteArray &content, const QList<QPair<QString, QImage>> &images = {},
                       const QByteArray &head = header())
{
    QByteArray out = head;
    // Append mode makes the stream write after the header bytes instead of overwriting them from
    // offset 0.
    QDataStream stream(&out, QIODevice::Append);
    stream.setVersion(DocumentFormat::kStreamVersion);
    stream << quint32(images.size());
    for (const auto &[name, image] : images) {
        stream << name;
        TextFormatCodec::writeImage(stream, image);
    }
    // The content goes in as one length-prefixed byte array, so the reader has to check the
    // claimed length against what is actually left; contentLengthLies tests this.
    stream << content;
    return out;
}

QByteArray containerWith(const QList<QPair<quint8, QByteArray>> &items,
                         const QList<QPair<QString, QImage>> &images = {})
{
    return containerOf(contentOf(items), images);
}

// Item kinds as raw bytes, to put into hand-built item lists next to invalid kinds such as 99.
constexpr quint8 kBlock = quint8(DocumentFormat::Item::Block);
constexpr quint8 kTable = quint8(DocumentFormat::Item::Table);
constexpr quint8 kFrame = quint8(DocumentFormat::Item::Frame);

// A table whose cells (row, column, row span, column span) all hold the given content.
QByteArray tablePayload(qint32 rows, qint32 columns, QList<std::array<qint32, 4>> cells,
                        const QByteArray &content = QByteArray(), const QTextTableFormat &format = QTextTableFormat())
{
    // Layout: the table format, rows, columns and cell count, then each cell's row, column, row
    // span and column span, an empty cell format and the shared content bytes. With the default
    // content, every listed cell carries a zero-length array.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(DocumentFormat::kStreamVersion);
    TextFormatCodec::writeFormat(stream, format);
    stream << rows << columns << quint32(cells.size());
    for (const auto &cell : cells) {
        stream << cell[0] << cell[1] << cell[2] << cell[3];
        TextFormatCodec::writeFormat(stream, QTextCharFormat());
        stream << content;
    }
    return out;
}

struct BadItemCase
{
    // One damaged-item case: its test name, the kind byte written, and the raw payload.
    const char *name;
    quint8 kind;
    QByteArray payload;
};

class DamagedItem : public testing::TestWithParam<BadItemCase>
{
};

// The damaged item sits between two good paragraphs. The report stays ok, names exactly one
// skipped entry, and both neighbours load in order, which shows the reader resumes at the next
// item.
TEST_P(DamagedItem, IsSkippedAndTheRestLoads)
{
    const BadItemCase &c = GetParam();
    QTextDocument document;
    const auto report =
        ProgramDocumentFile::deserialise(containerWith({{kBlock, blockPayload(QStringLiteral("before"))},
                                                        {c.kind, c.payload},
                                                        {kBlock, blockPayload(QStringLiteral("after"))}}),
                                         document);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_EQ(report.skipped.size(), 1);
    EXPECT_TRUE(document.toPlainText().startsWith(QStringLiteral("before")));
    EXPECT_TRUE(document.toPlainText().endsWith(QStringLiteral("after")));
}

QByteArray wrongFormatBlock()
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(DocumentFormat::kStreamVersion);
    TextFormatCodec::writeFormat(stream, QTextCharFormat());
    TextFormatCodec::writeFormat(stream, QTextCharFormat());
    stream << qint32(-1);
    TextFormatCodec::writeFormat(stream, QTextFormat());
    stream << quint32(0);
    return out;
}

// A paragraph format claiming a list of four billion column widths, or a string of 2 GB.
QByteArray lyingFormatBlock(quint8 kind, quint32 claimed)
{
    // A hand-written format: the block type, one property, its id, a value kind byte and a claimed
    // count or length. Only 64 bytes follow, so a reader that trusted the claim would try to read
    // or allocate far more than the payload holds.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(DocumentFormat::kStreamVersion);
    stream << qint32(QTextFormat::BlockFormat) << quint32(1) << qint32(QTextFormat::TableColumnWidthConstraints) << kind
           << claimed << QByteArray(64, '\x01');
    return out;
}

// Found by fuzzing: a frame item whose format says it is a table made a table without cells, and
// page layout crashed on it.
QByteArray frameWithTableFormat()
{
    // The frame item's format is a table format, while its content is an ordinary one-paragraph
    // list.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(DocumentFormat::kStreamVersion);
    TextFormatCodec::writeFormat(stream, QTextTableFormat());
    stream << contentOf({{kBlock, blockPayload(QStringLiteral("in"))}});
    return out;
}

QByteArray deepFrames(int depth)
{
    QByteArray content;
    {
        QDataStream stream(&content, QIODevice::WriteOnly);
        stream.setVersion(DocumentFormat::kStreamVersion);
        stream << quint32(0);
    }
    for (int i = 0; i < depth; ++i) {
        QByteArray frame;
        QDataStream f(&frame, QIODevice::WriteOnly);
        f.setVersion(DocumentFormat::kStreamVersion);
        TextFormatCodec::writeFormat(f, QTextFrameFormat());
        f << content;
        QByteArray wrapped;
        QDataStream w(&wrapped, QIODevice::WriteOnly);
        w.setVersion(DocumentFormat::kStreamVersion);
        w << quint32(1) << kFrame << frame;
        // After i passes the empty list sits i frames deep; the next pass wraps this whole chain.
        content = wrapped;
    }
    QByteArray payload;
    QDataStream p(&payload, QIODevice::WriteOnly);
    p.setVersion(DocumentFormat::kStreamVersion);
    TextFormatCodec::writeFormat(p, QTextFrameFormat());
    p << content;
    return payload;
}

// cellOutside places a cell at column 1 with column span 2, reaching column 2 of a two-column
// table. moreCellsThanTheTable lists two cells for a 1 by 1 grid. tableTooLarge asks for 100000 by
// 100000 cells.
INSTANTIATE_TEST_SUITE_P(
    Items, DamagedItem,
    testing::Values(BadItemCase{"unknownKind", 99, QByteArray("whatever")},
                    BadItemCase{"garbageBlock", kBlock, QByteArray("\x01\x02\x03", 3)},
                    BadItemCase{"blockWithCharFormatAsParagraph", kBlock, wrongFormatBlock()},
                    BadItemCase{"truncatedBlock", kBlock, blockPayload(QStringLiteral("cut")).left(20)},
                    BadItemCase{"tableTooLarge", kTable, tablePayload(100000, 100000, {})},
                    BadItemCase{"tableNoRows", kTable, tablePayload(0, 3, {})},
                    BadItemCase{"cellOutside", kTable, tablePayload(2, 2, {{1, 1, 1, 2}})},
                    BadItemCase{"cellNegative", kTable, tablePayload(2, 2, {{-1, 0, 1, 1}})},
                    BadItemCase{"moreCellsThanTheTable", kTable, tablePayload(1, 1, {{0, 0, 1, 1}, {0, 0, 1, 1}})},
                    BadItemCase{"framesTooDeep", kFrame, deepFrames(40)},
                    BadItemCase{"frameClaimingToBeATable", kFrame, frameWithTableFormat()},
                    BadItemCase{"lengthListCountLies", kBlock, lyingFormatBlock(10, 0xFFFFFFF0u)},
                    BadItemCase{"stringListCountLies", kBlock, lyingFormatBlock(5, 0x7FFFFFFFu)},
                    BadItemCase{"stringLengthLies", kBlock, lyingFormatBlock(4, 0x7FFFFFFEu)},
                    BadItemCase{"unknownValueKind", kBlock, lyingFormatBlock(77, 1)}),
    [](const testing::TestParamInfo<BadItemCase> &info) { return std::string(info.param.name); });

QTextTableFormat spacedTable(double spacing)
{
    // A table format with only the cell spacing set, to carry the measure under test.
    QTextTableFormat format;
    format.setCellSpacing(spacing);
    return format;
}

struct MeasureCase
{
    const char *name;
    double value;
    bool loads;
};

class MeasureInFile : public testing::TestWithParam<MeasureCase>
{
};

// Found by fuzzing: a table's cell spacing of 4.5e279 pixels kept page layout busy for ever. A
// measure beyond what layout can take makes its item damaged, or the whole file when it is a margin
// of the page; every measure up to the bound still loads.
TEST_P(MeasureInFile, LoadsOnlyWithinTheBound)
{
    const MeasureCase &c = GetParam();
    QTextDocument document;
    const auto report = ProgramDocumentFile::deserialise(
        containerWith({{kTable, tablePayload(2, 3, {{0, 0, 1, 1}}, {}, spacedTable(c.value))}}), document);
    ASSERT_TRUE(report.ok);
    const QTextTable *table = firstTable(document);
    EXPECT_EQ(table != nullptr, c.loads);
    EXPECT_EQ(report.skipped.isEmpty(), c.loads);
    if (table) {
        EXPECT_EQ(table->format().cellSpacing(), c.value);
    }

    // The same value as the header's left margin. There it refuses the whole file instead of one
    // item, so pageReport.ok is compared with loads.
    const QByteArray file = containerOf(contentOf({{kBlock, blockPayload(QStringLiteral("x"))}}), {},
                                        header(DocumentFormat::kVersion, c.value));
    QTextDocument page;
    const auto pageReport = ProgramDocumentFile::deserialise(file, page);
    EXPECT_EQ(pageReport.ok, c.loads) << pageReport.error.toStdString();
    if (pageReport.ok) {
        EXPECT_EQ(page.rootFrame()->frameFormat().leftMargin(), c.value);
    }
}

// justBeyond is the next double above kMaxMeasure, so the bound is inclusive and exact at both
// signs. NaN has to be refused even though every ordered comparison with it is false.
INSTANTIATE_TEST_SUITE_P(
    Values, MeasureInFile,
    testing::Values(MeasureCase{"zero", 0, true}, MeasureCase{"largest", TextFormatCodec::kMaxMeasure, true},
                    MeasureCase{"mostNegative", -TextFormatCodec::kMaxMeasure, true},
                    MeasureCase{"justBeyond", std::nextafter(TextFormatCodec::kMaxMeasure, 1e300), false},
                    MeasureCase{"negativeBeyond", -2 * TextFormatCodec::kMaxMeasure, false},
                    MeasureCase{"foundByFuzzing", 4.542447123496913e+279, false},
                    MeasureCase{"infinite", std::numeric_limits<double>::infinity(), false},
                    MeasureCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), false}),
    [](const testing::TestParamInfo<MeasureCase> &info) { return std::string(info.param.name); });

// The other kinds of measure: a length (column widths) and a pen width (text outline) beyond the
// bound make their block damaged.
TEST(DocumentFile, LengthsAndPenWidthsLoadOnlyWithinTheBound)
{
    // The column-width list is stored as a paragraph property so that a QTextLength reaches the
    // length reader through an ordinary block.
    const auto widths = [](double width) {
        QTextBlockFormat paragraph;
        paragraph.setProperty(QTextFormat::TableColumnWidthConstraints,
                              QList<QVariant>{QVariant::fromValue(QTextLength(QTextLength::FixedLength, width))});
        return blockPayload(QStringLiteral("x"), PageDocuments::text(Qt::red), paragraph);
    };
    // The pen width of the text outline is the second kind of measure checked here.
    const auto outline = [](double width) {
        QTextCharFormat format = PageDocuments::text(Qt::red);
        format.setTextOutline(QPen(QBrush(Qt::green), width));
        return blockPayload(QStringLiteral("x"), format);
    };
    // Twice kMaxMeasure is well past the bound yet finite, so only the bound check can reject it.
    const double beyond = 2 * TextFormatCodec::kMaxMeasure;
    for (const auto &[payload, loads] : {std::pair{widths(40), true}, std::pair{widths(beyond), false},
                                         std::pair{outline(1), true}, std::pair{outline(beyond), false}}) {
        QTextDocument document;
        const auto report = ProgramDocumentFile::deserialise(containerWith({{kBlock, payload}}), document);
        ASSERT_TRUE(report.ok);
        EXPECT_EQ(report.skipped.isEmpty(), loads);
        // A damaged block is dropped whole, so the plain text reads x only when the block loaded.
        EXPECT_EQ(document.toPlainText() == QStringLiteral("x"), loads);
    }
}

// A chain of tables, each in the only cell of the one before.
QByteArray nestedTables(int levels)
{
    // Starts from an empty item list and wraps it levels times in a 1 by 1 table whose only cell
    // holds the previous content. With levels 3 the result is a table in a table in a table.
    QByteArray content = contentOf({});
    for (int i = 0; i < levels; ++i)
        content = contentOf({{kTable, tablePayload(1, 1, {{0, 0, 1, 1}}, content)}});
    return content;
}

int tableNesting(const QTextFrame *frame)
{
    // Counts the tables on the deepest path below frame, adding one for each table passed through;
    // plain frames add nothing. A root holding one table that holds another gives 2.
    int deepest = 0;
    for (const QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, tableNesting(child) + (qobject_cast<const QTextTable *>(child) ? 1 : 0));
    return deepest;
}

// Laying out a table nested in another doubles the time with every level: nine levels took half a
// second, seventeen a minute. Content nested too deep is left out, which leaves the deepest table's
// cells empty.
TEST(DocumentFile, TablesNestOnlyAsDeepAsLayoutCanTake)
{
    const int whole = DocumentFormat::kMaxDepth;
    QTextDocument seventeen;
    // A 17-level chain must be cut to at most 9 loaded levels, the point the existing comment puts
    // at half a second.
    ASSERT_TRUE(ProgramDocumentFile::deserialise(containerOf(nestedTables(17)), seventeen).ok);
    EXPECT_LE(tableNesting(seventeen.rootFrame()), 9);

    for (const int levels : {whole, whole + 1, whole + 2}) {
        QTextDocument document;
        const auto report = ProgramDocumentFile::deserialise(containerOf(nestedTables(levels)), document);
        ASSERT_TRUE(report.ok) << levels;
        // At kMaxDepth levels everything loads with nothing skipped. One more level still shows
        // every table but reports something left out. Two more levels stop the nesting at
        // kMaxDepth + 1.
        EXPECT_EQ(tableNesting(document.rootFrame()), std::min(levels, whole + 1)) << levels;
        EXPECT_EQ(report.skipped.isEmpty(), levels == whole) << levels;
    }
}

QList<QPair<quint8, QByteArray>> repeated(int times, quint8 kind, const QByteArray &payload)
{
    // A list of the same (kind, payload) item repeated times, for building files past the content
    // budget.
    return QList<QPair<quint8, QByteArray>>(times, {kind, payload});
}

QTextCharFormat pixelSized(int pixels)
{
    QTextCharFormat format;
    // Sets the pixel size as a raw int property instead of going through a font, so the value
    // reaches the file exactly as given, however large.
    format.setProperty(QTextFormat::FontPixelSize, pixels);
    return format;
}

QTextBlockFormat spacedParagraph(double topMargin)
{
    QTextBlockFormat format;
    format.setTopMargin(topMargin);
    return format;
}

QTextTableFormat paddedTable(double measure)
{
    QTextTableFormat format;
    format.setCellPadding(measure);
    format.setCellSpacing(measure);
    format.setBorder(measure);
    return format;
}

struct BudgetCase
{
    const char *name;
    QList<QPair<quint8, QByteArray>> items;
    bool whole;       // nothing is left out
    int blocksLoaded; // paragraphs of the document (an empty one has one), cells included
    int tablesLoaded;
};

// Used in place of an exact count when only the range is checked.
constexpr int kSome = -1; // more than the least, fewer than the file holds
// Turns the count check off for that field.
constexpr int kUncounted = -2;

void expectLoaded(qsizetype loaded, int expected, qsizetype least, qsizetype offered, const char *what)
{
    if (expected == kSome) {
        EXPECT_GT(loaded, least) << what;
        EXPECT_LT(loaded, offered) << what;
    } else if (expected != kUncounted) {
        EXPECT_EQ(loaded, expected) << what;
    }
}

class ContentPastTheBudget : public testing::TestWithParam<BudgetCase>
{
};

// However much a file describes, what loads stays within what page layout finishes: the rest is
// left out, named once, and the document laid out stays below the height the budget allows.
TEST_P(ContentPastTheBudget, IsLeftOutAndNamedOnce)
{
    const BudgetCase &c = GetParam();
    QTextDocument document;
    const auto report = ProgramDocumentFile::deserialise(containerWith(c.items), document);
    ASSERT_TRUE(report.ok);
    // However many items are dropped, the overflow appears as a single entry with this exact text,
    // and nothing else is named.
    EXPECT_EQ(report.skipped, c.whole ? QStringList() : QStringList{QStringLiteral("超出大小限度的内容")});
    const auto tablesOffered =
        std::count_if(c.items.cbegin(), c.items.cend(), [](const auto &item) { return item.first == kTable; });
    // The least for blocks is 1 because even an empty document has one block; the least for tables
    // is 0.
    expectLoaded(document.blockCount(), c.blocksLoaded, 1, c.items.size(), "blocks");
    expectLoaded(document.rootFrame()->childFrames().size(), c.tablesLoaded, 0, tablesOffered, "tables");
    // Besides the counts, the laid-out height must stay within kMaxHeight, which is what the
    // budget exists to keep layout finishing.
    EXPECT_LE(document.documentLayout()->documentSize().height(), ContentBudget::kMaxHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ContentPastTheBudget,
    testing::Values(
        BudgetCase{"paragraphsUpToTheItemBound", repeated(ContentBudget::kMaxItems, kBlock, blockPayload("x")), true,
                   ContentBudget::kMaxItems, 0},
        BudgetCase{"oneParagraphMore", repeated(ContentBudget::kMaxItems + 1, kBlock, blockPayload("x")), false,
                   ContentBudget::kMaxItems, 0},
        // Each table of 100 x 100 is 10,001 items: the second would pass the bound. Its cells and
        // the paragraphs before and after it are the document's blocks.
        BudgetCase{"cellsOfManyTables", repeated(3, kTable, tablePayload(100, 100, {})), false, 1 + 10000 + 1, 1},
        BudgetCase{"tallParagraphs",
                   repeated(4000, kBlock, blockPayload("x", PageDocuments::text(Qt::red), spacedParagraph(2048))),
                   false, kSome, 0},
        BudgetCase{"longParagraphsOfLargeText",
                   repeated(100, kBlock, blockPayload(QString(2000, QLatin1Char('W')), pixelSized(400))), false, kSome,
                   0},
        BudgetCase{"tablesOfTallRows", repeated(200, kTable, tablePayload(10, 1, {}, {}, paddedTable(2048))), false,
                   kUncounted, kSome},
        BudgetCase{"oneParagraphInAGiantFont", {{kBlock, blockPayload("x", pixelSized(100'000'000))}}, false, 1, 0}),
    [](const testing::TestParamInfo<BudgetCase> &info) { return std::string(info.param.name); });

// Written back, a document read up to the budget costs no more than the file it came from, so it
// reads back whole: the paragraphs that tables, cells and frames hold are charged once.
TEST(DocumentFile, DocumentReadUpToTheBudgetReadsBackTheSame)
{
    // A 50 by 100 table whose two listed cells each hold a paragraph of 30-pixel text, so cells
    // and the paragraphs inside them both count against the budget.
    QByteArray cellsAndText =
        tablePayload(50, 100, {{0, 0, 1, 1}, {3, 4, 1, 1}}, contentOf({{kBlock, blockPayload("c", pixelSized(30))}}));
    // Two tables of 5000 cells, a one-level frame, then kMaxItems paragraphs: more than the budget
    // allows, so loading names the overflow before the result is written out.
    QList<QPair<quint8, QByteArray>> items{
        {kTable, tablePayload(50, 100, {})}, {kFrame, deepFrames(1)}, {kTable, cellsAndText}};
    items += repeated(ContentBudget::kMaxItems, kBlock, blockPayload("x"));
    QTextDocument document;
    const auto report = ProgramDocumentFile::deserialise(containerWith(items), document);
    ASSERT_TRUE(report.ok);
    ASSERT_EQ(report.skipped, QStringList{QStringLiteral("超出大小限度的内容")});

    const QByteArray written = ProgramDocumentFile::serialise(document);
    QTextDocument again;
    const auto reread = ProgramDocumentFile::deserialise(written, again);
    ASSERT_TRUE(reread.ok);
    // The written document must read back with nothing skipped, since what was charged on the
    // first read was already within the budget.
    EXPECT_EQ(reread.skipped, QStringList());
    EXPECT_EQ(again.blockCount(), document.blockCount());
    // Serialising again must give identical bytes, so the trimmed document is stable under write
    // and read.
    EXPECT_EQ(ProgramDocumentFile::serialise(again), written);
}

TEST(DocumentFile, OverlappingMergesStillLoad)
{
    QTextDocument document;
    // The spans (0,0,2,2) and (1,1,2,2) both claim cell (1,1), and (2,0) lies inside neither.
    // Loading has to stay ok and keep the paragraph after the table.
    const auto report = ProgramDocumentFile::deserialise(
        containerWith({{kBlock, blockPayload("a")},
                       {kTable, tablePayload(3, 3, {{0, 0, 2, 2}, {1, 1, 2, 2}, {2, 0, 1, 1}})},
                       {kBlock, blockPayload("b")}}),
        document);
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(document.toPlainText().endsWith(QStringLiteral("b")));
}

// Found by fuzzing: a cell's first block whose character format lacks the cell's spans (as
// blockPayload writes it) took them away from the merged cell, leaving a table whose layout
// crashed and which wrote itself differently each time.
TEST(DocumentFile, MergedCellKeepsItsSpansWhateverItsFirstBlockSays)
{
    // Cell (0,1) spans two rows and covers (1,1), which the list leaves out. The other four cells
    // are single, so the 2 by 3 grid is covered exactly once.
    const QByteArray content = contentOf({{kBlock, blockPayload(QStringLiteral("x"))}});
    const QByteArray file = containerWith(
        {{kTable,
          tablePayload(2, 3, {{0, 0, 1, 1}, {0, 1, 2, 1}, {0, 2, 1, 1}, {1, 0, 1, 1}, {1, 2, 1, 1}}, content)}});
    QTextDocument document;
    ASSERT_TRUE(ProgramDocumentFile::deserialise(file, document).ok);
    const auto *table = qobject_cast<QTextTable *>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 1).rowSpan(), 2);
    // The covered position (1,1) must resolve to the spanning cell that starts in row 0.
    EXPECT_EQ(table->cellAt(1, 1).row(), 0);

    const QByteArray written = ProgramDocumentFile::serialise(document);
    QTextDocument again;
    ASSERT_TRUE(ProgramDocumentFile::deserialise(written, again).ok);
    EXPECT_EQ(ProgramDocumentFile::serialise(again), written);
    // The reloaded table must produce the same bytes again and render to a non-null page.
    EXPECT_FALSE(PageImageRenderer::renderPage(again).isNull());
}

TEST(DocumentFile, BlockAndFrameMarksInTextCannotBreakTheStructure)
{
    // The text mixes U+FDD0 and U+FDD1, which QTextDocument uses internally for frame starts and
    // ends, a paragraph separator and a newline. These marks must be dropped so that one fragment
    // stays one block reading abc.
    QString text = QStringLiteral("a");
    text += QChar(0xFDD0);
    text += QChar(QChar::ParagraphSeparator);
    text += QChar(0xFDD1);
    text += QStringLiteral("b\nc");
    QTextDocument document;
    ASSERT_TRUE(ProgramDocumentFile::deserialise(containerWith({{kBlock, blockPayload(text)}}), document).ok);
    EXPECT_EQ(document.blockCount(), 1);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("abc"));
}

TEST(DocumentFile, UnreadablePictureIsSkippedByName)
{
    QTextDocument document;
    // The null image named broken can't be embedded, while good can, so exactly one skipped entry
    // results and it contains the name.
    const auto report = ProgramDocumentFile::deserialise(
        containerWith({{kBlock, blockPayload("x")}},
                      {{QStringLiteral("broken"), QImage()}, {QStringLiteral("good"), picture()}}),
        document);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.skipped.size(), 1);
    EXPECT_TRUE(report.skipped.first().contains(QStringLiteral("broken")));
    EXPECT_TRUE(document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("good"))).isValid());
}

struct RefusedCase
{
    const char *name;
    QByteArray bytes;
};

class RefusedFile : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedFile, LeavesAnEmptyDocumentAndSaysWhy)
{
    auto document = PageDocuments::withText(QStringLiteral("old"), PageDocuments::text(Qt::red));
    const auto report = ProgramDocumentFile::deserialise(GetParam().bytes, *document);
    EXPECT_FALSE(report.ok);
    EXPECT_FALSE(report.error.isEmpty());
    EXPECT_TRUE(document->isEmpty());
}

// magicOnly and headerOnly stop early in the header. The version cases use a version one past
// kVersion and version 0, each followed by zero padding. contentLengthLies follows the header with
// a picture count and a content length that claims more bytes than the file holds.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    testing::Values(RefusedCase{"empty", QByteArray()}, RefusedCase{"notOurs", QByteArray("{\\rtf1 hello}")},
                    RefusedCase{"magicOnly", QByteArray(DocumentFormat::kMagic, sizeof DocumentFormat::kMagic)},
                    RefusedCase{"newerVersion", header(DocumentFormat::kVersion + 1) + QByteArray(64, '\0')},
                    RefusedCase{"versionZero", header(0) + QByteArray(64, '\0')}, RefusedCase{"headerOnly", header()},
                    RefusedCase{"contentLengthLies", header() + QByteArray("\0\0\0\0\x7F\xFF\xFF\xFF", 8)}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(DocumentFile, EveryTruncationIsRefusedOrLoadsWithoutCrashing)
{
    const QByteArray whole = ProgramDocumentFile::serialise(*richDocument());
    // Cuts the serialised rich document every 7 bytes, from an empty prefix to just short of the
    // whole file.
    for (int length = 0; length < whole.size(); length += 7) {
        QTextDocument document;
        const auto report = ProgramDocumentFile::deserialise(whole.left(length), document);
        // A cut file may be refused or may load with something skipped, but it must not load
        // cleanly unless at most its last byte is missing.
        EXPECT_FALSE(report.ok && report.skipped.isEmpty() && length < whole.size() - 1) << length;
    }
}

} // namespace

namespace {

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pictureBlockPayload(const QString &name)
{
    QTextImageFormat picture;
    picture.setName(name);
    picture.setWidth(24);
    picture.setHeight(24);
    return blockPayload(QString(QChar::ObjectReplacementCharacter), picture);
}

int pixelsOf(const QImage &page, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            count += page.pixel(x, y) == colour;
    return count;
}

// The same green as the picture on disk, the data URL and the oversized embedded picture, so any
// pixel of it on a page means one of them was drawn.
constexpr QRgb kFileGreen = qRgb(0x00, 0xFF, 0x00);
// The colour the tests expect a placeholder picture to be drawn in.
constexpr QRgb kPlaceholderYellow = qRgb(0xFF, 0xFF, 0x00);

// A green picture on disk beside the test; a document must never show it.
class OutsidePicture : public testing::TestWithParam<const char *>
{
protected:
    // Writes a real 24 by 24 green PNG into a temporary folder so that names pointing at it could,
    // if followed, reach an actual file.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("scan.png"));
        ASSERT_TRUE(solid(24, 24, kFileGreen).save(path, "PNG"));
    }

    QString nameFor(const std::string &kind) const
    {
        if (kind == "fileUrl")
            return QUrl::fromLocalFile(path).toString();
        if (kind == "absolutePath")
            return path;
        if (kind == "dataUrl")
            return QStringLiteral("data:image/png;base64,")
                + QString::fromLatin1(pngOf(solid(24, 24, kFileGreen)).toBase64());
        if (kind == "webAddress")
            return QStringLiteral("http://127.0.0.1:9/scan.png");
        if (kind == "qtResource")
            return QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png");
        if (kind == "notEmbedded")
            return QStringLiteral("pic-9");
        if (kind == "oversizedEmbedded")
            return QStringLiteral("big");
        return QStringLiteral("broken");
    }

    QTemporaryDir folder;
    QString path;
};

TEST_P(OutsidePicture, IsDrawnAsAPlaceholderAndNeverRead)
{
    // Every case embeds these two pictures; only oversizedEmbedded and undecodableEmbedded name
    // them, and neither may be used.
    const QList<QPair<QString, QImage>> embedded = {
        {QStringLiteral("big"), solid(TextFormatCodec::kMaxImageSide + 1, 4, kFileGreen)},
        {QStringLiteral("broken"), QImage()}};
    // Collects log lines during the load, so the end of the test can check that the offending name
    // was logged.
    LogCapture logged;

    auto document = PageDocuments::empty();
    const QString name = nameFor(GetParam());
    const auto report =
        ProgramDocumentFile::deserialise(containerWith({{kBlock, pictureBlockPayload(name)}}, embedded), *document);

    ASSERT_TRUE(report.ok) << report.error.toStdString();
    // Each outside name is reported as skipped, yet the file as a whole still loads.
    EXPECT_FALSE(report.skipped.isEmpty());
    const QImage page = PageImageRenderer::renderPage(*document);
    EXPECT_EQ(pixelsOf(page, kFileGreen), 0);
    EXPECT_GT(pixelsOf(page, kPlaceholderYellow), 0);
    // Saving the loaded document keeps the placeholder, not whatever the name pointed at.
    const auto saved = reloaded(*document);
    EXPECT_EQ(pixelsOf(PageImageRenderer::renderPage(*saved), kFileGreen), 0);
    // The name the document asked for must appear in some logged line.
    EXPECT_TRUE(logged.anyContains(name)) << logged.lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, OutsidePicture,
                         testing::Values("fileUrl", "absolutePath", "dataUrl", "webAddress", "qtResource",
                                         "notEmbedded", "oversizedEmbedded", "undecodableEmbedded"));

TEST(DocumentFile, EmbeddedPictureStillDrawsItself)
{
    auto document = PageDocuments::empty();
    const auto report =
        ProgramDocumentFile::deserialise(containerWith({{kBlock, pictureBlockPayload(QStringLiteral("pic-1"))}},
                                                       {{QStringLiteral("pic-1"), solid(24, 24, kFileGreen)}}),
                                         *document);
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(report.skipped.isEmpty());
    const QImage page = PageImageRenderer::renderPage(*document);
    EXPECT_GT(pixelsOf(page, kFileGreen), 0);
    EXPECT_EQ(pixelsOf(page, kPlaceholderYellow), 0);
}

struct PictureBytesCase
{
    const char *name;
    QByteArray bytes;
    TextFormatCodec::PictureProblem problem;
};

class PictureBytes : public testing::TestWithParam<PictureBytesCase>
{
};

TEST_P(PictureBytes, AreDecodedOnlyWithinBounds)
{
    TextFormatCodec::PictureProblem problem;
    const QImage image = TextFormatCodec::decodeImage(GetParam().bytes, problem);
    EXPECT_EQ(problem, GetParam().problem);
    EXPECT_EQ(image.isNull(), GetParam().problem != TextFormatCodec::PictureProblem::None);
}

// largestSide sits exactly on kMaxImageSide, and one more pixel either way is TooLarge.
// tooManyBytes pads a small valid PNG with kMaxImageBytes zero bytes, so the byte bound applies
// even when the pixel size is small.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PictureBytes,
    testing::Values(PictureBytesCase{"small", pngOf(solid(8, 6, kFileGreen)), TextFormatCodec::PictureProblem::None},
                    PictureBytesCase{"largestSide", pngOf(solid(TextFormatCodec::kMaxImageSide, 1, kFileGreen)),
                                     TextFormatCodec::PictureProblem::None},
                    PictureBytesCase{"tooWide", pngOf(solid(TextFormatCodec::kMaxImageSide + 1, 1, kFileGreen)),
                                     TextFormatCodec::PictureProblem::TooLarge},
                    PictureBytesCase{"tooTall", pngOf(solid(1, TextFormatCodec::kMaxImageSide + 1, kFileGreen)),
                                     TextFormatCodec::PictureProblem::TooLarge},
                    PictureBytesCase{"tooManyBytes",
                                     pngOf(solid(8, 6, kFileGreen)) + QByteArray(TextFormatCodec::kMaxImageBytes, '\0'),
                                     TextFormatCodec::PictureProblem::TooLarge},
                    PictureBytesCase{"notAPicture", QByteArray("GIF89a not really"),
                                     TextFormatCodec::PictureProblem::NotAPicture}),
    [](const testing::TestParamInfo<PictureBytesCase> &info) { return std::string(info.param.name); });

} // namespace
