/*
 * Tests that rich-text and picture pages become 160×112 images in the fixed 16-entry page palette,
 * are written as 4-bit bitmaps, and are read back by the preview and by the display-data
 * converter. PageDocuments builds a QTextDocument, PageImageRenderer::renderPage turns it into an
 * indexed image that the tests inspect through pixelIndex, and RenderPageImage stores that image
 * under ProgramFilePaths for a program number. PagePreview::ShowPreview and DisplayDataConverter
 * then read the stored file. Two helpers count palette indices in a page, and a third paints band
 * or quadrant pictures. The file-writing tests share a fixture that holds a TempProgramFolder
 * member, built anew for each test.
 */
#include "PageDocuments.h"
#include "TempProgramFolder.h"

#include "programs/BmpImageReader.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageRenderer.h"
#include "programs/PagePalette.h"
#include "programs/PagePreview.h"
#include "programs/PictureDocument.h"
#include "programs/ProgramFilePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Page-table indices that the expectations look for; on every page these tests render, index 0 is
// the black background.
constexpr int kRed = 9;
constexpr int kGreen = 10;
constexpr int kYellow = 11;
constexpr int kWhite = 15;

// Only meaningful for indexed images, since it reads palette indices rather than colours; an empty
// page gives {0}.
QSet<int> indicesUsed(const QImage &page)
{
    QSet<int> used;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            used.insert(page.pixelIndex(x, y));
    return used;
}

// The bounds are inclusive through bottom() and right(), which are 111 and 159 for the default
// area, so the default covers the whole page and nothing more.
int countIndex(const QImage &page, int index, const QRect &area = QRect(0, 0, 160, 112))
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += page.pixelIndex(x, y) == index;
    return count;
}

// A picture of the given size split into equal bands or quadrants of the given colours.
QImage pictureOf(QSize size, const QList<QColor> &colours, bool quadrants)
{
    // Quadrant i lies in column i % 2 and row i / 2, so the order is top-left, top-right,
    // bottom-left, bottom-right; for 160×112, i = 3 gives QRect(80, 56, 80, 56).
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const int n = static_cast<int>(colours.size());
    for (int i = 0; i < n; ++i) {
        QRect part;
        if (quadrants)
            part = QRect(i % 2 * size.width() / 2, i / 2 * size.height() / 2, size.width() / 2, size.height() / 2);
        else if (size.width() > size.height())
            part = QRect(i * size.width() / n, 0, size.width() / n, size.height());
        else
            part = QRect(0, i * size.height() / n, size.width(), size.height() / n);
        painter.fillRect(part, colours[i]);
    }
    return picture;
}

TEST(PictureDocument, EveryPictureIsFittedToThePageInPageColours)
{
    const QList<QColor> quadrantColours{Qt::red, Qt::green, Qt::yellow, Qt::black};
    // Indices at the centres of the page's four quadrants.
    const QList<QPoint> probes{{40, 28}, {120, 28}, {40, 84}, {120, 84}};
    struct Case
    {
        const char *name;
        QImage picture;
        QList<int> indices;
    };
    const Case cases[] = {
        {"page-sized", pictureOf({160, 112}, quadrantColours, true), {kRed, kGreen, kYellow, 0}},
        {"twice the page, scaled down", pictureOf({320, 224}, quadrantColours, true), {kRed, kGreen, kYellow, 0}},
        {"half the page, scaled up", pictureOf({80, 56}, quadrantColours, true), {kRed, kGreen, kYellow, 0}},
        {"wide: the middle band is kept",
         pictureOf({480, 112}, {Qt::red, Qt::green, Qt::yellow}, false),
         {kGreen, kGreen, kGreen, kGreen}},
        {"tall: the middle band is kept",
         pictureOf({160, 336}, {Qt::red, Qt::yellow, Qt::green}, false),
         {kYellow, kYellow, kYellow, kYellow}},
        {"near colours map to the table",
         pictureOf({160, 112}, {QColor(240, 16, 16), QColor(20, 230, 30), QColor(250, 240, 10), QColor(10, 10, 10)},
                   true),
         {kRed, kGreen, kYellow, 0}},
    };
    for (const Case &c : cases) {
        const QImage page = PictureDocument::fitToPage(c.picture);
        // An ASSERT inside the loop ends the whole test, so later cases are never probed on an
        // image of the wrong size.
        ASSERT_EQ(page.size(), QSize(160, 112)) << c.name;
        EXPECT_TRUE(PagePalette::usesPageColours(page)) << c.name;
        for (int i = 0; i < probes.size(); ++i)
            EXPECT_EQ(page.pixelIndex(probes[i]), c.indices[i]) << c.name << " quadrant " << i;
    }
}

// 200×100 is wider than the page's 160:112 shape, so the fitted picture is cropped. The rendered
// document must match it exactly, with no margin offset and no second resampling.
TEST(PictureDocument, RendersPixelForPixelAsFitted)
{
    const QImage picture = pictureOf({200, 100}, {Qt::red, Qt::green, Qt::yellow, Qt::black}, true);
    QTextDocument document;
    document.setPlainText(QStringLiteral("replaced"));
    // fill must discard the text the document held before, not add the picture after it.
    PictureDocument::fill(document, picture);
    EXPECT_FALSE(document.toPlainText().contains(QStringLiteral("replaced")));
    const QImage fitted = PictureDocument::fitToPage(picture);
    const QImage rendered = PageImageRenderer::renderPage(document);
    int differing = 0;
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x)
            differing += rendered.pixelIndex(x, y) != fitted.pixelIndex(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(RenderPage, IsAPagePaletteImageOfTheFixedSize)
{
    // An empty document must produce only black, so no frame or cursor is ever drawn.
    const QImage page = PageImageRenderer::renderPage(*PageDocuments::empty());
    EXPECT_EQ(page.size(), QSize(160, 112));
    EXPECT_TRUE(PagePalette::usesPageColours(page));
    EXPECT_EQ(indicesUsed(page), QSet<int>{0});
}

struct TextColourCase
{
    const char *name;
    QColor colour;
    int pixelSize;
    int index; // the only index besides black the page may hold
};

class TextColours : public testing::TestWithParam<TextColourCase>
{
};

// Anti-aliased edges would show up as other indices (80 00 00 next to red, and so on).
TEST_P(TextColours, AreDrawnInOneTableColourWithoutSmoothing)
{
    // The text mixes Latin letters with descenders, a digit and CJK characters, so several glyph
    // shapes are covered. The set must be exactly black plus one index, so a single smoothed edge
    // pixel fails the case.
    const TextColourCase &c = GetParam();
    const auto document =
        PageDocuments::withText(QStringLiteral("Ag8 节目"), PageDocuments::text(c.colour, Qt::NoBrush, c.pixelSize));
    const QImage page = PageImageRenderer::renderPage(*document);
    EXPECT_EQ(indicesUsed(page), (QSet<int>{0, c.index}));
}

// The name generator uses each case's name as the test suffix. GoogleTest only accepts letters,
// digits and underscores there, so the names contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Colours, TextColours,
    testing::Values(TextColourCase{"red", Qt::red, 12, kRed}, TextColourCase{"green", Qt::green, 12, kGreen},
                    TextColourCase{"yellow", Qt::yellow, 12, kYellow}, TextColourCase{"white", Qt::white, 12, kWhite},
                    TextColourCase{"grey80", QColor(0x80, 0x80, 0x80), 12, 7},
                    TextColourCase{"greyC0", QColor(0xC0, 0xC0, 0xC0), 12, 8},
                    TextColourCase{"darkRed", QColor(0x80, 0, 0), 12, 1}, TextColourCase{"blue", Qt::blue, 12, 12},
                    TextColourCase{"largeRed", Qt::red, 36, kRed}, TextColourCase{"smallGreen", Qt::green, 9, kGreen}),
    [](const testing::TestParamInfo<TextColourCase> &info) { return std::string(info.param.name); });

TEST(RenderPage, TextWithoutColourIsRedLikeTheEditorsNormalText)
{
    // A default-constructed format sets no foreground, so the renderer chooses the colour itself.
    QTextCharFormat format;
    const auto document = PageDocuments::withText(QStringLiteral("ABC"), format);
    EXPECT_EQ(indicesUsed(PageImageRenderer::renderPage(*document)), (QSet<int>{0, kRed}));
}

TEST(RenderPage, TextBackgroundTransparentShowsBlackAndWhiteShowsAWhiteBlock)
{
    // A fully transparent background brush must add no index at all.
    const auto transparent =
        PageDocuments::withText(QStringLiteral("AB"), PageDocuments::text(Qt::red, QBrush(Qt::transparent)));
    EXPECT_EQ(indicesUsed(PageImageRenderer::renderPage(*transparent)), (QSet<int>{0, kRed}));

    const auto white = PageDocuments::withText(QStringLiteral("AB"), PageDocuments::text(Qt::red, QBrush(Qt::white)));
    const QImage page = PageImageRenderer::renderPage(*white);
    EXPECT_EQ(indicesUsed(page), (QSet<int>{0, kRed, kWhite}));
    // Two 12-pixel-high characters of about 6 pixels: most of their box is background.
    EXPECT_GT(countIndex(page, kWhite), 6 * 12);
    // The block sits where the text is, at the top-left margin.
    EXPECT_TRUE(page.pixelIndex(4, 6) == kWhite || page.pixelIndex(4, 6) == kRed);
    // A point far from the text must stay black, so the background covers only the text's box and
    // not the page.
    EXPECT_EQ(page.pixelIndex(100, 60), 0);
}

struct PlacementCase
{
    const char *name;
    qreal leftMargin;
    qreal topMargin;
    QRect litArea; // where lit pixels may be; empty: none at all
};

class TextPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(TextPlacement, OnlyWhatFallsInsideThePageIsDrawn)
{
    const PlacementCase &c = GetParam();
    auto document = PageDocuments::empty();
    // A width of 400 keeps all sixteen Ws on one line instead of wrapping at the page edge, so
    // only the margins decide where the text lands.
    document->setTextWidth(400);
    QTextFrameFormat margins = document->rootFrame()->frameFormat();
    margins.setLeftMargin(c.leftMargin);
    margins.setTopMargin(c.topMargin);
    document->rootFrame()->setFrameFormat(margins);
    QTextCursor(document.get()).insertText(QStringLiteral("WWWWWWWWWWWWWWWW"), PageDocuments::text(Qt::yellow));

    const QImage page = PageImageRenderer::renderPage(*document);
    // Every yellow pixel must fall inside litArea. With an empty area, litInArea is 0, so the page
    // must carry no yellow at all.
    const int lit = countIndex(page, kYellow);
    const int litInArea = c.litArea.isEmpty() ? 0 : countIndex(page, kYellow, c.litArea);
    EXPECT_EQ(lit, litInArea);
    // Without this check, a render that drew nothing would pass the cases that expect some text.
    if (!c.litArea.isEmpty()) {
        EXPECT_GT(lit, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Placement, TextPlacement,
                         testing::Values(PlacementCase{"insideTopLeft", 0, 0, QRect(0, 0, 160, 20)},
                                         PlacementCase{"runsOffTheRightEdge", 100, 0, QRect(100, 0, 60, 20)},
                                         PlacementCase{"cutAtTheBottomEdge", 0, 100, QRect(0, 100, 160, 12)},
                                         PlacementCase{"beyondX160", 160, 0, QRect()},
                                         PlacementCase{"beyondY112", 0, 112, QRect()},
                                         PlacementCase{"farBeyond", 300, 300, QRect()}),
                         [](const testing::TestParamInfo<PlacementCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(RenderPage, PicturesAreDrawnInTheirNearestColours)
{
    auto document = PageDocuments::empty();
    QImage picture(10, 10, QImage::Format_RGB32);
    // This colour lies nearest the table's green. Exactly 100 green pixels means the 10×10 picture
    // is drawn at its own size and maps wholly to green.
    picture.fill(QColor(0, 0xF0, 0x10));
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("pic"));
    QTextCursor(document.get()).insertImage(image);
    const QImage page = PageImageRenderer::renderPage(*document);
    EXPECT_EQ(countIndex(page, kGreen), 100);
}

// Copying an empty page whose only paragraph is a list item (a file can hold one) crashed inside
// QTextDocument::clone(). Such a page draws the list's mark just where the item with text has it.
TEST(RenderPage, EmptyListItemDrawsItsMarkLikeAnItemWithText)
{
    struct Case
    {
        const char *name;
        QTextListFormat::Style style;
        qreal leftMargin;
        int indentWidth;
    };
    const Case cases[] = {{"decimal", QTextListFormat::ListDecimal, 3, 40},
                          {"disc, wider margin and indent", QTextListFormat::ListDisc, 20, 10}};
    for (const Case &c : cases) {
        // Builds the same one-item list page with the given text, so the two renders differ only
        // in whether the item has a character.
        const auto listPage = [&c](const QString &text) {
            auto document = PageDocuments::empty();
            document->setIndentWidth(c.indentWidth);
            QTextFrameFormat margins = document->rootFrame()->frameFormat();
            margins.setLeftMargin(c.leftMargin);
            document->rootFrame()->setFrameFormat(margins);
            QTextCursor cursor(document.get());
            cursor.createList(c.style);
            cursor.insertText(text);
            return document;
        };
        const auto emptyItem = listPage(QString());
        // Guards the premise that the page really holds no characters; otherwise the comparison
        // would not cover an empty item.
        ASSERT_TRUE(emptyItem->isEmpty()) << c.name;
        const QImage page = PageImageRenderer::renderPage(*emptyItem);
        EXPECT_GT(countIndex(page, kRed), 0) << c.name;
        // A single space draws nothing itself, so its page shows only the list mark, which must
        // sit in the same place as the empty item's mark.
        EXPECT_EQ(page, PageImageRenderer::renderPage(*listPage(QStringLiteral(" ")))) << c.name;
    }
}

TEST(RenderPage, LeavesTheEditorsDocumentAsItWas)
{
    QTextCharFormat format;
    format.setForeground(Qt::green);
    auto document = PageDocuments::withText(QStringLiteral("AB"), format);
    // Clearing the undo stacks first means any undo entry found afterwards can only come from
    // rendering.
    document->clearUndoRedoStacks();
    const QString before = document->toHtml();
    PageImageRenderer::renderPage(*document);
    EXPECT_EQ(document->toHtml(), before);
    EXPECT_FALSE(document->isUndoAvailable());
    // Rendering must leave no trace of the no-smoothing setup in the editor's document, neither in
    // a character format nor in the default font.
    EXPECT_FALSE(document->begin().begin().fragment().charFormat().hasProperty(QTextFormat::FontStyleStrategy));
    EXPECT_FALSE(document->defaultFont().styleStrategy() & QFont::NoAntialias);
}

class RenderPageImage : public testing::Test
{
protected:
    TempProgramFolder folder;
};

TEST_F(RenderPageImage, WritesAFourBitBitmapWithTheFixedTable)
{
    const auto document = PageDocuments::withText(QStringLiteral("Hi"), PageDocuments::text(Qt::green));
    const Outcome outcome = PageImageRenderer::RenderPageImage(*document, ProgramFilePaths(17));
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();

    QFile file(ProgramFilePaths(17).pageImage());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    // 14-byte file header, 40-byte info header, 16 table entries of 4 bytes, then 112 rows of 80
    // bytes. At 4 bits per pixel, 160 pixels fill 80 bytes, already a multiple of 4, so rows carry
    // no padding; the total is 9078.
    ASSERT_EQ(bytes.size(), 14 + 40 + 64 + 80 * 112);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<quint32>(b + 2), quint32(bytes.size()));
    // The pixel data starts right after the headers and the table: 14 + 40 + 64 = 118.
    EXPECT_EQ(qFromLittleEndian<quint32>(b + 10), 118u);
    EXPECT_EQ(qFromLittleEndian<qint32>(b + 18), 160);
    EXPECT_EQ(qFromLittleEndian<qint32>(b + 22), 112);
    EXPECT_EQ(qFromLittleEndian<quint16>(b + 28), 4);
    for (int i = 0; i < 16; ++i) {
        const QRgb colour = PagePalette::colours()[i];
        // Table entries start at byte 54 in blue, green, red, reserved order, so the bytes are
        // read in reverse to build the RGB value.
        EXPECT_EQ(qRgb(b[56 + 4 * i], b[55 + 4 * i], b[54 + 4 * i]), colour) << i;
    }

    // Qt's own reader, which honours the file's table, sees the same page.
    const QImage expected = PageImageRenderer::renderPage(*document);
    const QImage stored(ProgramFilePaths(17).pageImage());
    ASSERT_EQ(stored.size(), expected.size());
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(stored.pixel(x, y) | 0xFF000000u, expected.pixel(x, y)) << x << "," << y;
}

TEST_F(RenderPageImage, ReplacesAnEarlierPageImage)
{
    // Program 3 is written twice. The preview then must show only the second, empty page, so the
    // first file is fully replaced.
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(*PageDocuments::withText("AAAA", PageDocuments::text(Qt::red)),
                                                   ProgramFilePaths(3))
                    .ok);
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(*PageDocuments::empty(), ProgramFilePaths(3)).ok);
    EXPECT_EQ(indicesUsed(PagePreview::ShowPreview(3)), QSet<int>{0});
}

TEST_F(RenderPageImage, TempThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    // A plain file named Temp occupies the name, so a folder by that name cannot be created there.
    QFile blocker(folder.filePath(QStringLiteral("Temp")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome outcome = PageImageRenderer::RenderPageImage(*PageDocuments::empty(), ProgramFilePaths(5));
    EXPECT_FALSE(outcome.ok);
    // The message is a fixed prefix followed by the programs folder, and no page image may be left
    // behind.
    EXPECT_EQ(outcome.message, QStringLiteral("检测节目图像文件路径错误:") + ProgramFilePaths::folder());
    EXPECT_FALSE(QFileInfo(ProgramFilePaths(5).pageImage()).exists());
}

TEST_F(RenderPageImage, RedGreenAndYellowTextSurviveTheTripToTheDisplay)
{
    auto document = PageDocuments::empty();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("红色 Red "), PageDocuments::text(Qt::red));
    cursor.insertText(QStringLiteral("绿色 Green "), PageDocuments::text(Qt::green));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("黄色 Yellow 2026"), PageDocuments::text(Qt::yellow, Qt::NoBrush, 16));

    const QImage page = PageImageRenderer::renderPage(*document);
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(*document, ProgramFilePaths(9)).ok);
    const DisplayData data = DisplayDataConverter({}, std::chrono::milliseconds(0)).PageImageToDisplayData(9, 160, 112);
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    // 112 rows × 20 groups of 8 pixels × 2 bytes gives 4480.
    ASSERT_EQ(data.count, 4480);

    int counts[4] = {};
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 160; ++x) {
            // Each group holds 8 pixels as one green-plane byte and one red-plane byte, with the
            // leftmost pixel in the high bit and a cleared bit meaning lit. For pixel (9, 0), the
            // group is 1 and the bit is 6.
            const int group = y * 20 + x / 8;
            const int bit = 7 - x % 8;
            const bool green = !((uchar(data.bytes[2 * group]) >> bit) & 1);
            const bool red = !((uchar(data.bytes[2 * group + 1]) >> bit) & 1);
            const int index = page.pixelIndex(x, y);
            // Yellow is both planes lit, and every other index must leave both planes dark.
            const int expected = index == kRed ? 1 : index == kGreen ? 2 : index == kYellow ? 3 : 0;
            const int got = (red ? 1 : 0) | (green ? 2 : 0);
            ASSERT_EQ(got, expected) << "pixel " << x << "," << y;
            ++counts[got];
        }
    // Each colour must really appear, so the pixel-by-pixel match is not passed by a mostly black
    // page.
    EXPECT_GT(counts[1], 20);
    EXPECT_GT(counts[2], 20);
    EXPECT_GT(counts[3], 20);
}

TEST_F(RenderPageImage, PreviewShowsTheStoredImageOrNothing)
{
    // Before anything is written, the preview returns a null image, both for program 0 and for the
    // program written next.
    EXPECT_TRUE(PagePreview::ShowPreview(0).isNull());
    EXPECT_TRUE(PagePreview::ShowPreview(8).isNull());
    const auto document = PageDocuments::withText(QStringLiteral("Hi"), PageDocuments::text(Qt::yellow));
    ASSERT_TRUE(PageImageRenderer::RenderPageImage(*document, ProgramFilePaths(8)).ok);
    const QImage preview = PagePreview::ShowPreview(8);
    ASSERT_EQ(preview.size(), QSize(160, 112));
    // Both images are converted to one format first, so only the colours are compared and not how
    // each image stores them.
    EXPECT_EQ(preview.convertToFormat(QImage::Format_RGB32),
              PageImageRenderer::renderPage(*document).convertToFormat(QImage::Format_RGB32));
}

} // namespace
