/*
 * Times the path from a rich-text page to display data. A QTextDocument is rendered to an image,
 * the page image is written into the program folder, and the file is converted to display data.
 * In-memory images are converted too, one of them needing the stretch and the colour mapping. main
 * prepares the offscreen platform, a temporary home, the fonts and the program folder before any
 * benchmark runs.
 */
#include "common/FontMapping.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageRenderer.h"
#include "programs/PageImageWriter.h"
#include "programs/ProgramFilePaths.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kProgramId = 1;

// The size is set in pixels, so the text's size does not depend on the screen's resolution.
QTextCharFormat coloured(const QColor &colour, int pixelSize)
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromUtf8(FontMapping::kDesignFamily)});
    format.setProperty(QTextFormat::FontPixelSize, pixelSize);
    format.setForeground(colour);
    return format;
}

// A typical page: a heading, a few lines of mixed colours and a small table.
std::unique_ptr<QTextDocument> typicalPage()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(3);
    // The width of 160 matches the 160-pixel-wide display the converters target.
    document->setTextWidth(160);
    QTextCursor cursor(document.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("道路施工 请绕行"), coloured(Qt::red, 16));
    // The empty block format ends the centring, so the lines after the heading are left-aligned.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("前方500米 "), coloured(Qt::green, 12));
    cursor.insertText(QStringLiteral("减速慢行"), coloured(Qt::yellow, 12));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("2026-12-13 08:00-18:00"), coloured(Qt::green, 12));
    QTextTable *table = cursor.insertTable(2, 2);
    const QString cells[] = {QStringLiteral("车道"), QStringLiteral("状态"), QStringLiteral("左"),
                             QStringLiteral("封闭")};
    // The cells are filled row by row: for i = 2, cell (1, 0) gets "左".
    for (int i = 0; i < 4; ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells[i], coloured(Qt::yellow, 12));
    return document;
}

void BM_RenderPage(benchmark::State &state)
{
    const auto document = typicalPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(PageImageRenderer::renderPage(*document));
}
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMillisecond);

void BM_RenderPageImage(benchmark::State &state)
{
    const auto document = typicalPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(PageImageRenderer::RenderPageImage(*document, ProgramFilePaths(kProgramId)));
}
BENCHMARK(BM_RenderPageImage)->Unit(benchmark::kMillisecond);

void BM_PageImageToDisplayData(benchmark::State &state)
{
    // Writes program 1's page image once, so the loop only reads an existing file.
    PageImageRenderer::RenderPageImage(*typicalPage(), ProgramFilePaths(kProgramId));
    const DisplayDataConverter converter({}, std::chrono::milliseconds(0));
    for (auto _ : state) {
        const DisplayData data = converter.PageImageToDisplayData(kProgramId, 160, 112);
        // 4480 is the count a 160×112 conversion gives here, a quarter of its 17,920 pixels. Any
        // other count means the file was not converted.
        if (data.count != 4480)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_PageImageToDisplayData)->Unit(benchmark::kMicrosecond);

void BM_ConvertInMemory(benchmark::State &state)
{
    // Encodes to bytes in memory, so no file is read in the loop.
    const QByteArray file = PageImageWriter::encode(PageImageRenderer::renderPage(*typicalPage()));
    for (auto _ : state)
        benchmark::DoNotOptimize(DisplayDataConverter::convert(file, 160, 112));
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMicrosecond);

// A page image of another size and depth goes through the stretch and the nearest-colour mapping.
void BM_ConvertStretched(benchmark::State &state)
{
    // Twice the size in each direction and 32-bit, so the converter has to shrink the image and
    // map its colours.
    const QImage big =
        PageImageRenderer::renderPage(*typicalPage()).convertToFormat(QImage::Format_RGB32).scaled(320, 224);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "BMP");
    const QByteArray file = buffer.data();
    for (auto _ : state) {
        const DisplayData data = DisplayDataConverter::convert(file, 160, 112);
        if (data.count != 4480)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ConvertStretched)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is set always here, even when another platform is asked for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Points the home at a temporary folder that is removed when main returns, together with any
    // files the benchmarks wrote there.
    qputenv("MARQUEELINK_HOME", home.path().toUtf8());
    QGuiApplication app(argc, argv);
    FontMapping::install();
    ProgramFilePaths::ensureFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
