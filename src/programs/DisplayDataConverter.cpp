/*
 * Turns a program's stored page image into the bytes of the program command.
 * PageImageToDisplayData waits the settle time, has the fetcher bring the file, reads it under a
 * size cap and hands the bytes to convert, which decodes, scales to the display, maps to page
 * colours and packs colour planes. Every failure returns a DisplayData with its text set.
 */
#include "programs/DisplayDataConverter.h"

#include "common/AppError.h"
#include "programs/BmpImageReader.h"
#include "programs/ColourPlanePacker.h"
#include "programs/PagePalette.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"

#include <QFile>

#include <thread>

namespace {

// Rows are padded to 16 pixels; colour order 1 with count 2 puts the green byte first; there is no
// left offset.
constexpr int kAlignment = 16;
constexpr int kColourOrder = 1;
constexpr int kColourCount = 2;
constexpr int kLeftOffset = 0;

DisplayData failed(const QString &text)
{
    DisplayData data;
    data.failure = text;
    return data;
}

QString invalidFile(const QString &path, const QString &reason)
{
    return QStringLiteral("节目图像文件无效:%1，%2").arg(path, reason);
}

DisplayData invalidSize(int width, int height)
{
    return failed(QStringLiteral("显示尺寸无效:%1 x %2").arg(width).arg(height));
}

} // namespace

DisplayDataConverter::DisplayDataConverter(PageImageFetcher fetchPageImage, std::chrono::milliseconds settleTime)
    : m_fetchPageImage(std::move(fetchPageImage))
    , m_settleTime(settleTime)
{
}

DisplayData DisplayDataConverter::onSendThread(int programId, int width, int height)
{
    // No settle time, and the page image is fetched through ProgramFileStore on the calling
    // thread.
    return DisplayDataConverter(&ProgramFileStore::fetchOnThisThread, std::chrono::milliseconds(0))
        .PageImageToDisplayData(programId, width, height);
}

DisplayData DisplayDataConverter::PageImageToDisplayData(int programId, int width, int height) const
{
    if (m_settleTime.count() > 0)
        std::this_thread::sleep_for(m_settleTime);

    const QString path = ProgramFilePaths(programId).pageImage();
    const QString missing = QStringLiteral("获取节目文件失败:") + path;
    if (m_fetchPageImage) {
        try {
            m_fetchPageImage(programId);
        } catch (const AppError &error) {
            return failed(missing + QLatin1Char('\n') + error.message());
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(missing);
    // Checked before readAll so an oversized file is never loaded.
    if (file.size() > BmpImageReader::kMaxFileSize)
        return failed(invalidFile(path, QStringLiteral("文件过大")));

    DisplayData data = convert(file.readAll(), width, height);
    if (!data.ok())
        data.failure = invalidFile(path, data.failure);
    return data;
}

DisplayData DisplayDataConverter::convert(const QByteArray &file, int width, int height)
{
    if (width <= 0 || height <= 0 || width > BmpImageReader::kMaxSide || height > BmpImageReader::kMaxSide)
        return invalidSize(width, height);

    QString reason;
    QImage decoded = BmpImageReader::read(file, &reason);
    if (decoded.isNull())
        return failed(reason);
    // Scaled ignoring the aspect ratio and without smoothing: a 320 x 224 image for a 160 x 112
    // display is halved on each axis.
    if (decoded.size() != QSize(width, height))
        decoded = decoded.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage page = PagePalette::toPageColours(decoded);

    DisplayData data;
    // The height is the row count; a packing failure is reported as an invalid size.
    if (!ColourPlanePacker::PackColourPlanes(page, data.bytes, data.count, kAlignment, kColourOrder, kColourCount,
                                             height, width, kLeftOffset))
        return invalidSize(width, height);
    return data;
}
