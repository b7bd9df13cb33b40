/*
 * Tests how TextPage lays text out on a 160×112 program page and what it reports. The checks cover
 * how many lines the text takes against how many fit at a point size, the message given when text
 * overflows, and exact-name lookup of colours and alignments. One test renders the layout's
 * document with PageImageRenderer to check that the chosen colour and alignment appear on the
 * page.
 */
#include "programs/PageImageRenderer.h"
#include "programs/TextPage.h"

#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Every layOut call here uses this area, so its 112 rows set how many lines fit at each point
// size.
const QSize kProgramArea(160, 112);

// The leftmost and rightmost columns holding a pixel of the colour, or {-1, -1}.
std::pair<int, int> litColumns(const QImage &page, QRgb colour)
{
    // Columns are scanned left to right, so the first matching column found is the leftmost and
    // the last one found is the rightmost.
    int left = -1;
    int right = -1;
    for (int x = 0; x < page.width(); ++x)
        for (int y = 0; y < page.height(); ++y)
            if (page.pixel(x, y) == colour) {
                if (left < 0)
                    left = x;
                right = x;
            }
    return {left, right};
}

// Each case changes only the point size of a default Style, and its line count includes lines made
// by wrapping as well as by breaks. linesThatFit stays at least 1 even when a single 72-point line
// is all the page holds.
TEST(TextPageTest, LinesAreCountedAgainstTheLinesTheSizeLeavesRoomFor)
{
    struct Case
    {
        const char *name;
        QString text;
        int points;
        int lines;
        bool fits;
    };
    // This text is long enough that at 9 points it wraps onto three lines across the 160-pixel
    // width.
    const QString twentyFour = QStringLiteral("前方施工请绕行注意安全道路积水车辆减速慢行小心驾驶");
    const Case cases[] = {
        {"one line", QStringLiteral("前方施工"), 9, 1, true},
        {"newline", QStringLiteral("前方施工\n请绕行"), 9, 2, true},
        {"backslash n as a shell passes it", QStringLiteral("前方施工\\n请绕行"), 9, 2, true},
        {"wrapped at the page width", twentyFour, 9, 3, true},
        {"the largest size, one character", QStringLiteral("请"), 72, 1, true},
        {"the largest size, two lines", QStringLiteral("请\n行"), 72, 2, false},
        {"too many lines", QStringLiteral("一\n二\n三\n四\n五\n六\n七\n八\n九\n十"), 9, 10, false},
    };
    for (const Case &c : cases) {
        TextPage::Style style;
        style.points = c.points;
        const TextPage::Layout layout = TextPage::layOut(c.text, style, kProgramArea);
        EXPECT_EQ(layout.lines, c.lines) << c.name;
        // On failure the message also prints linesThatFit, to show how far the layout was from
        // fitting.
        EXPECT_EQ(layout.fits(), c.fits) << c.name << ": " << layout.linesThatFit << " fit";
        EXPECT_GE(layout.linesThatFit, 1) << c.name;
    }
}

TEST(TextPageTest, TheRefusalSaysHowManyLinesFit)
{
    TextPage::Style style;
    style.points = 16;
    const TextPage::Layout layout = TextPage::layOut(QStringLiteral("一\n二\n三\n四\n五\n六"), style, kProgramArea);
    ASSERT_FALSE(layout.fits());
    // 16 points are 21 pixels: with the top margin of 3, four lines of about 27 pixels fit 112 rows.
    EXPECT_EQ(layout.linesThatFit, 4);
    // The message takes its two numbers from the layout, linesThatFit (4) and lines (6).
    EXPECT_EQ(TextPage::overflowMessage(layout),
              QStringLiteral("文字超出节目页面：按此字号页面只能显示4行，文字排成了6行"));
}

TEST(TextPageTest, ColourAndAlignmentReachThePage)
{
    struct Case
    {
        const char *colour;
        const char *alignment;
        QRgb lit;
    };
    const Case cases[] = {
        {"red", "left", qRgb(255, 0, 0)},
        {"green", "center", qRgb(0, 255, 0)},
        {"yellow", "right", qRgb(255, 255, 0)},
    };
    for (const Case &c : cases) {
        TextPage::Style style;
        // Both lookups are dereferenced without a check, which relies on these names being among
        // the ones accepted.
        style.colour = *TextPage::colourNamed(QString::fromLatin1(c.colour));
        style.alignment = *TextPage::alignmentNamed(QString::fromLatin1(c.alignment));
        const TextPage::Layout layout = TextPage::layOut(QStringLiteral("施工"), style, kProgramArea);
        // The page is converted to RGB32 so that pixel() returns opaque values that compare equal
        // to qRgb colours.
        const QImage page = PageImageRenderer::renderPage(*layout.document).convertToFormat(QImage::Format_RGB32);
        const auto [left, right] = litColumns(page, c.lit);
        ASSERT_GE(left, 0) << c.colour;
        const int before = left;
        // Counts the unlit columns between the rightmost lit column and the page's right edge.
        const int after = PageImageRenderer::kPageWidth - 1 - right;
        // Left and right text must start within two pixels of the margin, and centred text must
        // leave gaps that differ by at most 3 pixels.
        if (QLatin1String(c.alignment) == QLatin1String("left"))
            EXPECT_LE(before, TextPage::kMargin + 2) << c.alignment;
        else if (QLatin1String(c.alignment) == QLatin1String("right"))
            EXPECT_LE(after, TextPage::kMargin + 2) << c.alignment;
        else
            EXPECT_LE(std::abs(before - after), 3) << c.alignment << " " << before << " " << after;
    }
}

// Matching is exact: "Red" fails on case, and "centre" fails while "center" is accepted.
TEST(TextPageTest, OnlyTheEditorsColoursAndAlignmentsAreNamed)
{
    EXPECT_FALSE(TextPage::colourNamed(QStringLiteral("blue")));
    EXPECT_FALSE(TextPage::colourNamed(QStringLiteral("Red")));
    EXPECT_FALSE(TextPage::alignmentNamed(QStringLiteral("justify")));
    EXPECT_FALSE(TextPage::alignmentNamed(QStringLiteral("centre")));
}

} // namespace
