/*
 * Lays out short pages of Chinese, letters and digits at four font sizes through the editor's
 * layout and renderer. Each page is turned into an enlarged black-on-white image, and the external
 * tesseract program reads it back. sizeCases supplies the pages, forReading prepares each image,
 * readBack runs the engine, and charactersReadBack scores the result as a longest common
 * subsequence with whitespace removed. Per size, at least 90 percent of the expected characters
 * must be recovered in order.
 */
#include "programs/PageImageRenderer.h"
#include "programs/TextPage.h"

#include <QImage>
#include <QTextDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

// Pages as the editor makes them of typed text, read back from the rendered page image by an OCR engine: a glyph
// that lost a stroke or merged two is read as another character or not at all.
namespace {

struct Page
{
    // Passed to the engine as its -l argument.
    const char *language; // Tesseract's model
    const char *text;     // lines separated by "\n"
};

struct SizeCase
{
    // Copied into TextPage::Style::points for the layout.
    int points;
    // The page pixels are enlarged before reading, so that the engine sees strokes of the width it
    // was trained on; the largest size is read as it is.
    int scale;
    // How the engine segments the page: 6 a block of lines, 8 a single word.
    int segmentation;
    // Each page must lay out to exactly its own number of lines and fit the 160 by 112 page, or
    // the test stops before reading.
    std::vector<Page> pages;
};

const std::vector<SizeCase> &sizeCases()
{
    // Built once on first use; the 72 pt size holds one or two characters per page, read with
    // segmentation mode 8.
    static const std::vector<SizeCase> cases = {
        {9,
         3,
         6,
         {{"chi_sim", "前方施工请绕行注意安全\n道路积水车辆减速慢行\n欢迎光临停车场入口\n雨天路滑小心驾驶"},
          {"eng", "LED SIGN ROAD WORK\nA1 EXIT KM AHEAD\nSLOW DOWN PLEASE"},
          {"eng", "0123456789\n2026 12 15\n8341 5729"}}},
        {12,
         3,
         6,
         {{"chi_sim", "前方施工请绕行\n道路积水减速\n欢迎光临停车场\n雨天路滑小心"},
          {"eng", "LED SIGN ROAD\nA1 EXIT AHEAD\nSLOW DOWN"},
          {"eng", "0123456789\n2026 12 15\n8341 5729"}}},
        {16,
         3,
         6,
         {{"chi_sim", "前方施工请绕\n道路积水慢行\n欢迎光临入口"},
          {"eng", "LED SIGN\nA1 EXIT KM\nSLOW DOWN"},
          {"eng", "01234567\n2026 1215\n83415729"}}},
        {72,
         1,
         8,
         {{"chi_sim", "请"},
          {"chi_sim", "绕"},
          {"chi_sim", "行"},
          {"chi_sim", "施"},
          {"chi_sim", "工"},
          {"chi_sim", "注"},
          {"chi_sim", "意"},
          {"chi_sim", "安"},
          {"chi_sim", "积"},
          {"chi_sim", "场"},
          {"eng", "A1"},
          {"eng", "LE"},
          {"eng", "KM"},
          {"eng", "WX"},
          {"eng", "38"},
          {"eng", "05"},
          {"eng", "72"},
          {"eng", "69"}}},
    };
    return cases;
}

// Lit pixels black on white, with a margin, enlarged by scale.
QImage forReading(const QImage &page, int scale)
{
    // The white border keeps glyphs that touch the page edge away from the image edge.
    constexpr int kMargin = 5;
    QImage ink(page.width() + 2 * kMargin, page.height() + 2 * kMargin, QImage::Format_Grayscale8);
    ink.fill(255);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) != Qt::black)
                ink.setPixel(x + kMargin, y + kMargin, 0);
    // For scale 3 a 160 by 112 page becomes 170 by 122 with the margin, then 510 by 366; smooth
    // scaling leaves grey edges.
    return ink.scaled(ink.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString readBack(const QString &imagePath, const SizeCase &size, const Page &page)
{
    QProcess tesseract;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Restricts the engine's OpenMP threading to a single thread.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tesseract.setProcessEnvironment(environment);
    // The output base "stdout" makes the engine print its text to standard output, which is read
    // below.
    tesseract.start(QStringLiteral("tesseract"),
                    {imagePath, QStringLiteral("stdout"), QStringLiteral("-l"), QString::fromLatin1(page.language),
                     QStringLiteral("--psm"), QString::number(size.segmentation)});
    // After a minute the process is killed and an empty string is returned, so the page scores
    // zero instead of hanging the test.
    if (!tesseract.waitForFinished(60000)) {
        tesseract.kill();
        tesseract.waitForFinished(5000);
        return {};
    }
    return QString::fromUtf8(tesseract.readAllStandardOutput());
}

// All whitespace goes, including newlines, so lines the engine splits or joins differently do not
// cost characters.
QString withoutSpaces(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace())
            kept.append(c);
    return kept;
}

// The characters of expected read back in order: the longest common subsequence.
int charactersReadBack(const QString &expected, const QString &read)
{
    // Two rolling rows of the dynamic programme: previous holds the counts for the expected
    // characters seen so far against each prefix of read.
    std::vector<int> previous(read.size() + 1, 0);
    std::vector<int> current(read.size() + 1, 0);
    for (const QChar e : expected) {
        for (qsizetype j = 0; j < read.size(); ++j)
            current[j + 1] = e == read[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        std::swap(previous, current);
    }
    // After the final swap previous holds the last row, and its end is the count for both whole
    // strings; an empty expected string gives 0.
    return previous.back();
}

TEST(LegibilityTest, CommonCharactersAreMatchedInOrder)
{
    EXPECT_EQ(charactersReadBack(QStringLiteral("请绕行"), QStringLiteral("请绕行")), 3);
    // L and D match in order and E against C does not, so the count is 2.
    EXPECT_EQ(charactersReadBack(QStringLiteral("LED"), QStringLiteral("LCD")), 2);
    // Only one of the two characters can be kept in order when they are swapped.
    EXPECT_EQ(charactersReadBack(QStringLiteral("A1"), QStringLiteral("1A")), 1);
    EXPECT_EQ(charactersReadBack(QStringLiteral("0123"), QString()), 0);
}

TEST(LegibilityTest, NineTenthsOfTheCharactersAreReadBackAtEverySize)
{
    // A missing engine fails the test at once rather than scoring every page as zero.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
        << "tesseract-ocr is needed (scripts/ensure-packages.sh installs it)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    for (const SizeCase &size : sizeCases()) {
        int total = 0;
        int read = 0;
        for (const Page &page : size.pages) {
            const QString text = QString::fromUtf8(page.text);
            TextPage::Style style;
            style.points = size.points;
            const TextPage::Layout layout = TextPage::layOut(text, style, QSize(160, 112));
            // One more line than there are newlines means no line wrapped at this size.
            ASSERT_EQ(layout.lines, text.count(u'\n') + 1) << size.points << " pt, a line wraps: " << page.text;
            ASSERT_TRUE(layout.fits()) << size.points << " pt: " << page.text;
            // total grows by each page's length, so every page gets its own file name within a
            // size.
            const QString imagePath = folder.filePath(QStringLiteral("page-%1-%2.png").arg(size.points).arg(total));
            ASSERT_TRUE(forReading(PageImageRenderer::renderPage(*layout.document), size.scale).save(imagePath));

            const QString expected = withoutSpaces(text);
            const QString readText = withoutSpaces(readBack(imagePath, size, page));
            const int matched = charactersReadBack(expected, readText);
            std::cout << size.points << " pt, " << page.language << ": " << matched << "/" << expected.size()
                      << " read back as \"" << readText.toStdString() << "\"\n";
            total += static_cast<int>(expected.size());
            read += matched;
        }
        // total is never zero, since every page has text.
        const double share = 100.0 * read / total;
        std::cout << size.points << " pt: " << read << " of " << total << " characters read back (" << share << " %)\n";
        // The share is truncated to an integer in the test report.
        RecordProperty("read_back_" + std::to_string(size.points) + "pt", static_cast<int>(share));
        EXPECT_GE(share, 90.0) << size.points << " pt";
    }
}

} // namespace
