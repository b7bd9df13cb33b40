/*
 * Tests the path from pictures to the display's two-plane bit data and back. Pages are made as
 * QImages or as raw bitmaps from BmpBuilder and turned into data by DisplayDataConverter. They are
 * then judged pixel by pixel with litAt, which reads the data independently of DisplayDataImage.
 * Further suites cover the rejection of bad depths, sizes and damaged files, ColourPlanePacker's
 * padding and plane order, and a fixture-driven path that asks a fetcher for the page image before
 * reading it from the program folder.
 */
#include "BmpBuilder.h"
#include "TempProgramFolder.h"

#include "common/AppError.h"
#include "programs/BmpImageReader.h"
#include "programs/ColourPlanePacker.h"
#include "programs/DisplayDataConverter.h"
#include "programs/DisplayDataImage.h"
#include "programs/PageImageWriter.h"
#include "programs/PagePalette.h"
#include "programs/ProgramFilePaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 112;
// One bit per pixel in each of two planes: 160 * 112 / 8 = 2240 bytes per plane, 4480 in all.
constexpr int kPageBytes = 4480;

// The read-back test indexes its shown colours by this order.
enum class Lit { Dark, Red, Green, Yellow };

QImage page(QRgb fill = qRgb(0, 0, 0))
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Goes through a real encoded bitmap file, so the converter's file reader is exercised as well as
// its colour mapping.
DisplayData convertImage(const QImage &image)
{
    return DisplayDataConverter::convert(PageImageWriter::encode(image), kWidth, kHeight);
}

// What the display data says about one pixel.
Lit litAt(const QByteArray &data, int x, int y, int width = kWidth)
{
    // Data comes in 8-pixel groups of two bytes each, green then red, and a cleared bit means lit.
    // Example: (37, 50) is group 50 * 20 + 4 = 1004 at bit 7 - 5 = 2, so it is read from bytes
    // 2008 and 2009.
    const int group = y * (width / 8) + x / 8;
    const int bit = 7 - x % 8;
    const bool green = !((uchar(data[2 * group]) >> bit) & 1);
    const bool red = !((uchar(data[2 * group + 1]) >> bit) & 1);
    if (red && green)
        return Lit::Yellow;
    return red ? Lit::Red : green ? Lit::Green : Lit::Dark;
}

TEST(DisplayDataImageTest, ColoursAndBitOrder)
{
    QByteArray data(4480, '\xff');
    data[0] = '\x7f';  // green, pixel 0
    data[1] = '\x7f';  // red, pixel 0: yellow
    // Byte 3 is the red byte of group 1; clearing its bit 0 lights pixel 8 + 7 = 15.
    data[3] = '\xfe';  // red, pixel 7
    // Byte 40 starts group 20, the first group of row 1; 0xbf clears bit 6, which is pixel 1.
    data[40] = '\xbf'; // green, row 1 pixel 1
    const QImage image = DisplayDataImage::decode(data, 160, 112);
    ASSERT_EQ(image.size(), QSize(160, 112));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(15, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(159, 111), qRgb(0, 0, 0));
    // Data one byte short of a page, or a width of 161 (not a whole number of 8-pixel groups),
    // must give a null image.
    EXPECT_TRUE(DisplayDataImage::decode(data.left(4479), 160, 112).isNull());
    EXPECT_TRUE(DisplayDataImage::decode(data, 161, 112).isNull());
}

// Every colour of the page table packed and read back: the decoder lights what the packer lit.
TEST(DisplayDataImageTest, ReadsBackWhatThePackerWrote)
{
    QImage image = page();
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            image.setPixel(x, y, PagePalette::colours()[(x * 7 + y * 3) % PagePalette::kSize]);
    const DisplayData data = convertImage(image);
    ASSERT_EQ(data.count, kPageBytes);
    const QImage decoded = DisplayDataImage::decode(data.bytes, kWidth, kHeight);
    ASSERT_EQ(decoded.size(), QSize(kWidth, kHeight));
    // Indexed by Lit, so this order must match the enum.
    const QRgb shown[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            ASSERT_EQ(decoded.pixel(x, y), shown[static_cast<int>(litAt(data.bytes, x, y))]) << x << "," << y;
}

TEST(DisplayData, AllBlackPageIsAllDark)
{
    const DisplayData data = convertImage(page());
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    EXPECT_EQ(data.count, kPageBytes);
    // Every bit is set: with lit meaning cleared, an all-black page lights nothing.
    EXPECT_EQ(data.bytes, QByteArray(kPageBytes, char(0xFF)));
}

TEST(DisplayData, LoneRedTopLeftPixelClearsTheFirstRedBit)
{
    QImage image = page();
    image.setPixel(0, 0, qRgb(0xFF, 0, 0));
    const DisplayData data = convertImage(image);
    ASSERT_EQ(data.count, kPageBytes);
    QByteArray expected(kPageBytes, char(0xFF));
    // Byte 1 is group 0's red byte; 0x7F clears only its top bit, which is pixel 0.
    expected[1] = char(0x7F);
    EXPECT_EQ(data.bytes, expected);
}

struct ColourCase
{
    const char *name;
    QRgb colour;
    Lit lit;
};

class PixelClassification : public testing::TestWithParam<ColourCase>
{
};

TEST_P(PixelClassification, ColourLightsAsOnTheDisplay)
{
    const ColourCase &c = GetParam();
    QImage image = page();
    image.setPixel(37, 50, c.colour);
    const DisplayData data = convertImage(image);
    ASSERT_EQ(data.count, kPageBytes);
    // (36, 50) shares the pixel's byte and (37, 49) is the row above, so these checks catch bits
    // spilling over.
    EXPECT_EQ(litAt(data.bytes, 37, 50), c.lit);
    EXPECT_EQ(litAt(data.bytes, 36, 50), Lit::Dark);
    EXPECT_EQ(litAt(data.bytes, 37, 49), Lit::Dark);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PixelClassification,
    testing::Values(
        ColourCase{"black", qRgb(0, 0, 0), Lit::Dark}, ColourCase{"red", qRgb(0xFF, 0, 0), Lit::Red},
        ColourCase{"green", qRgb(0, 0xFF, 0), Lit::Green}, ColourCase{"yellow", qRgb(0xFF, 0xFF, 0), Lit::Yellow},
        ColourCase{"white", qRgb(0xFF, 0xFF, 0xFF), Lit::Yellow},
        ColourCase{"grey80", qRgb(0x80, 0x80, 0x80), Lit::Yellow},
        ColourCase{"greyC0", qRgb(0xC0, 0xC0, 0xC0), Lit::Yellow}, ColourCase{"darkRed", qRgb(0x80, 0, 0), Lit::Red},
        ColourCase{"darkGreen", qRgb(0, 0x80, 0), Lit::Green}, ColourCase{"blue", qRgb(0, 0, 0xFF), Lit::Dark},
        ColourCase{"navy", qRgb(0, 0, 0x80), Lit::Dark}, ColourCase{"magenta", qRgb(0xFF, 0, 0xFF), Lit::Red},
        ColourCase{"cyan", qRgb(0, 0xFF, 0xFF), Lit::Green}, ColourCase{"olive", qRgb(0x80, 0x80, 0), Lit::Yellow},
        // Off-table colours go to their nearest entry first: (100, 30, 20) is nearest
        // to 80 00 00, which is red; (60, 60, 60) nearest to black.
        ColourCase{"brownish", qRgb(100, 30, 20), Lit::Red}, ColourCase{"darkGrey", qRgb(60, 60, 60), Lit::Dark}),
    [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

TEST(DisplayData, FourBitFileIsReadWithTheFixedTableWhateverItsOwnTableSays)
{
    // The file's own table claims every index is white; index 9 must still be red, 10 green.
    const QList<QRgb> lyingTable(16, qRgb(0xFF, 0xFF, 0xFF));
    const QByteArray file = BmpBuilder::build(
        kWidth, kHeight, 4, [](int x, int y) { return (x == 5 && y == 7) ? 9u
                                                   : (x == 6 && y == 7)  ? 10u
                                                                         : 0u; },
        lyingTable);
    const DisplayData data = DisplayDataConverter::convert(file, kWidth, kHeight);
    ASSERT_EQ(data.count, kPageBytes);
    // Pixel 5 is the low nibble of byte 2 and pixel 6 the high nibble of byte 3; pixel 7 checks
    // that nothing leaks into the next nibble.
    EXPECT_EQ(litAt(data.bytes, 5, 7), Lit::Red);
    EXPECT_EQ(litAt(data.bytes, 6, 7), Lit::Green);
    EXPECT_EQ(litAt(data.bytes, 7, 7), Lit::Dark);
}

struct DepthCase
{
    int bitsPerPixel;
    quint32 value; // raw pixel value at (3, 2)
    Lit lit;
};

class EveryDepth : public testing::TestWithParam<DepthCase>
{
};

TEST_P(EveryDepth, PixelKeepsTheMeaningOfItsFormat)
{
    const DepthCase &c = GetParam();
    // Only (3, 2) is non-zero; c is captured by reference and outlives the build call.
    const QByteArray file = BmpBuilder::build(kWidth, kHeight, c.bitsPerPixel,
                                              [&](int x, int y) { return (x == 3 && y == 2) ? c.value : 0u; });
    const DisplayData data = DisplayDataConverter::convert(file, kWidth, kHeight);
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    EXPECT_EQ(litAt(data.bytes, 3, 2), c.lit);
    EXPECT_EQ(litAt(data.bytes, 4, 2), Lit::Dark);
    EXPECT_EQ(litAt(data.bytes, 3, 3), Lit::Dark);
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryDepth,
                         testing::Values(DepthCase{1, 1, Lit::Yellow},        // white
                                         DepthCase{4, 11, Lit::Yellow},       // FF FF 00
                                         DepthCase{8, 249, Lit::Red},         // system palette red
                                         DepthCase{8, 250, Lit::Green},       // system palette green
                                         DepthCase{8, 1, Lit::Red},           // 80 00 00
                                         DepthCase{15, 0x7C00, Lit::Red},     // x555
                                         DepthCase{15, 0x03E0, Lit::Green},   // x555
                                         DepthCase{16, 0xF800, Lit::Red},     // 565
                                         DepthCase{16, 0x07E0, Lit::Green},   // 565
                                         DepthCase{24, 0x00FF00, Lit::Green}, // B G R in memory
                                         DepthCase{24, 0xFF0000, Lit::Red}, DepthCase{32, 0x00FFFF00, Lit::Yellow}),
                         [](const testing::TestParamInfo<DepthCase> &info) {
                             // Depths repeat across cases, so the index keeps each test name
                             // unique.
                             return "bpp" + std::to_string(info.param.bitsPerPixel) + "_" + std::to_string(info.index);
                         });

TEST(DisplayData, UnsupportedDepthsAreRejected)
{
    for (const int depth : {0, 2, 3, 5, 12, 48, 64}) {
        // Built as a valid 8-bit file, then only the depth field at offset 28 is overwritten, so
        // the depth alone is what gets rejected.
        QByteArray file = BmpBuilder::build(kWidth, kHeight, 8, [](int, int) { return 0u; });
        qToLittleEndian<quint16>(quint16(depth), file.data() + 28);
        const DisplayData data = DisplayDataConverter::convert(file, kWidth, kHeight);
        EXPECT_FALSE(data.ok()) << depth;
        EXPECT_EQ(data.count, 0) << depth;
        // A rejected conversion still carries one byte, and its failure text names the bad depth.
        EXPECT_EQ(data.bytes.size(), 1) << depth;
        EXPECT_TRUE(data.failure.contains(QString::number(depth))) << depth;
    }
}

TEST(DisplayData, NonsenseDisplaySizesAreRejected)
{
    const QByteArray file = PageImageWriter::encode(page());
    // Zero, negative and very large sizes must all fail with no data.
    for (const auto &[width, height] : {std::pair{0, 112}, {160, 0}, {-160, 112}, {160, -8}, {100000, 112}}) {
        const DisplayData data = DisplayDataConverter::convert(file, width, height);
        EXPECT_FALSE(data.ok()) << width << "x" << height;
        EXPECT_EQ(data.count, 0);
        EXPECT_EQ(data.bytes.size(), 1);
    }
}

TEST(DisplayData, LargerImageIsShrunkToThePage)
{
    // 320 x 224, left half red, right half green.
    const QByteArray file = BmpBuilder::build(320, 224, 24, [](int x, int) { return x < 160 ? 0xFF0000u : 0x00FF00u; });
    const DisplayData data = DisplayDataConverter::convert(file, kWidth, kHeight);
    ASSERT_EQ(data.count, kPageBytes);
    // Source columns below 160 are red, so after halving, columns 0 to 79 are red and 80 to 159
    // green; 79 and 80 check that the edge lands exactly.
    for (const int y : {0, 55, 111}) {
        EXPECT_EQ(litAt(data.bytes, 0, y), Lit::Red);
        EXPECT_EQ(litAt(data.bytes, 79, y), Lit::Red);
        EXPECT_EQ(litAt(data.bytes, 80, y), Lit::Green);
        EXPECT_EQ(litAt(data.bytes, 159, y), Lit::Green);
    }
}

TEST(DisplayData, SmallerImageIsEnlargedToThePage)
{
    // 80 x 56 with one red pixel at the top-left: it becomes a 2 x 2 block.
    const QByteArray file = BmpBuilder::build(80, 56, 4, [](int x, int y) { return (x == 0 && y == 0) ? 9u : 0u; });
    const DisplayData data = DisplayDataConverter::convert(file, kWidth, kHeight);
    ASSERT_EQ(data.count, kPageBytes);
    // Doubling makes source pixel (0, 0) cover (0..1, 0..1); (2, 0) and (0, 2) come from the next
    // source column and row.
    EXPECT_EQ(litAt(data.bytes, 0, 0), Lit::Red);
    EXPECT_EQ(litAt(data.bytes, 1, 1), Lit::Red);
    EXPECT_EQ(litAt(data.bytes, 2, 0), Lit::Dark);
    EXPECT_EQ(litAt(data.bytes, 0, 2), Lit::Dark);
}

struct DamageCase
{
    const char *name;
    std::function<void(QByteArray &)> damage;
};

class DamagedFile : public testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedFile, IsRejectedWithoutReadingPastTheFile)
{
    // A 4-bit file 160 wide has 80 bytes per row, no padding and no colour table, so chopping even
    // one byte leaves the last stored row short.
    QByteArray file = BmpBuilder::build(kWidth, kHeight, 4, [](int x, int) { return x % 16; });
    GetParam().damage(file);
    const DisplayData data = DisplayDataConverter::convert(file, kWidth, kHeight);
    EXPECT_FALSE(data.ok());
    EXPECT_FALSE(data.failure.isEmpty());
    EXPECT_EQ(data.count, 0);
    // Every rejection looks the same to a caller: a count of zero and a single zero byte.
    EXPECT_EQ(data.bytes, QByteArray(1, '\0'));
}

// Writes a little-endian 32-bit header field in place, the way the bitmap format stores it.
void set32(QByteArray &file, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, file.data() + at);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFile,
    testing::Values(DamageCase{"empty", [](QByteArray &f) { f.clear(); }},
                    DamageCase{"headerOnly", [](QByteArray &f) { f.truncate(30); }},
                    DamageCase{"lastRowCut", [](QByteArray &f) { f.chop(1); }},
                    DamageCase{"halfThePixels", [](QByteArray &f) { f.truncate(f.size() / 2); }},
                    DamageCase{"notABitmap", [](QByteArray &f) { f[0] = 'X'; }},
                    DamageCase{"offsetBeyondFile", [](QByteArray &f) { set32(f, 10, 0xFFFFFFF0u); }},
                    DamageCase{"offsetOneTooFar", [](QByteArray &f) { set32(f, 10, 14 + 40 + 64 + 1); }},
                    DamageCase{"heightLies", [](QByteArray &f) { set32(f, 22, 113); }},
                    DamageCase{"widthLies", [](QByteArray &f) { set32(f, 18, 0x7FFFFFFF); }},
                    DamageCase{"zeroWidth", [](QByteArray &f) { set32(f, 18, 0); }},
                    DamageCase{"negativeHeight", [](QByteArray &f) { set32(f, 22, quint32(-112)); }},
                    DamageCase{"coreHeader", [](QByteArray &f) { set32(f, 14, 12); }},
                    DamageCase{"runLengthEncoded", [](QByteArray &f) { set32(f, 30, 2); }}),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

TEST(DisplayData, ExactRowsFitEvenWithoutTheLastRowsPadding)
{
    // 10 pixels at 4 bits: 5 bytes a row, stride 8; the final row's 3 padding bytes may be absent.
    QByteArray file = BmpBuilder::build(10, 2, 4, [](int x, int y) { return (x == 9 && y == 0) ? 10u : 0u; });
    file.chop(3);
    QString reason;
    // Reads directly so the reason can be shown. The chopped padding belongs to the last stored
    // row, which is the top row y = 0, where pixel 9 sits in the low nibble of byte 4.
    const QImage image = BmpImageReader::read(file, &reason);
    ASSERT_FALSE(image.isNull()) << reason.toStdString();
    // Index 10 reads as green, as in the fixed-table test above.
    EXPECT_EQ(image.pixel(9, 0), qRgb(0, 0xFF, 0));
}

struct PackCase
{
    const char *name;
    int width;
    // Dark columns placed before canvas column 0.
    int leftOffset;
    // The column count is padded up to a multiple of this, for example 10 + 3 columns at alignment
    // 8 give 16, so 4 bytes.
    int alignment;
    // 1 puts the green plane first in each group and 2 puts red first.
    int colourOrder;
    int colourCount;
    QRgb colour;       // of the canvas's pixel 0
    QByteArray expect; // the first row's bytes
};

class PackColourPlanes : public testing::TestWithParam<PackCase>
{
};

TEST_P(PackColourPlanes, PadsAndOrdersAsAsked)
{
    const PackCase &c = GetParam();
    QImage canvas(c.width, 1, QImage::Format_RGB32);
    canvas.fill(qRgb(0, 0, 0));
    canvas.setPixel(0, 0, c.colour);
    QByteArray array;
    int count = -1;
    // The two arguments after colourCount are one row and c.width columns.
    ASSERT_TRUE(ColourPlanePacker::PackColourPlanes(canvas, array, count, c.alignment, c.colourOrder, c.colourCount, 1,
                                                    c.width, c.leftOffset));
    // count must report exactly the bytes written.
    EXPECT_EQ(count, array.size());
    EXPECT_EQ(array.toHex().toStdString(), c.expect.toHex().toStdString());
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, PackColourPlanes,
                         testing::Values(
                             // 8 wide, aligned to 16: a second, all-dark group on the right.
                             PackCase{"rightPad", 8, 0, 16, 1, 2, qRgb(0xFF, 0, 0), bytes({0xFF, 0x7F, 0xFF, 0xFF})},
                             // Left offset 3 with alignment 8: three dark columns first, so pixel 0 is bit 4.
                             PackCase{"leftOffset", 10, 3, 8, 1, 2, qRgb(0xFF, 0, 0), bytes({0xFF, 0xEF, 0xFF, 0xFF})},
                             // Offset beyond one alignment counts modulo it.
                             PackCase{"leftOffsetModulo", 10, 11, 8, 1, 2, qRgb(0, 0xFF, 0),
                                      bytes({0xEF, 0xFF, 0xFF, 0xFF})},
                             PackCase{"greenOrderOne", 8, 0, 8, 1, 2, qRgb(0, 0xFF, 0), bytes({0x7F, 0xFF})},
                             // Colour order 2 swaps the planes.
                             PackCase{"redOrderTwo", 8, 0, 8, 2, 2, qRgb(0xFF, 0, 0), bytes({0x7F, 0xFF})},
                             PackCase{"greenOrderTwo", 8, 0, 8, 2, 2, qRgb(0, 0xFF, 0), bytes({0xFF, 0x7F})},
                             // Any other colour count puts red and green alike in the first byte.
                             PackCase{"redOneColour", 8, 0, 8, 1, 1, qRgb(0xFF, 0, 0), bytes({0x7F, 0xFF})},
                             PackCase{"greenOneColour", 8, 0, 8, 1, 1, qRgb(0, 0xFF, 0), bytes({0x7F, 0xFF})},
                             PackCase{"yellowAnyOrder", 8, 0, 8, 2, 3, qRgb(0xFF, 0xFF, 0), bytes({0x7F, 0x7F})},
                             // The threshold is 128 on each of red and green; blue never counts.
                             PackCase{"justBelow", 8, 0, 8, 1, 2, qRgb(127, 127, 255), bytes({0xFF, 0xFF})},
                             PackCase{"justAbove", 8, 0, 8, 1, 2, qRgb(128, 128, 0), bytes({0x7F, 0x7F})}),
                         [](const testing::TestParamInfo<PackCase> &info) { return std::string(info.param.name); });

TEST(PackColourPlanesLimits, RejectsNonsenseAndTreatsPixelsOffTheCanvasAsDark)
{
    QImage canvas(4, 1, QImage::Format_RGB32);
    canvas.fill(qRgb(0xFF, 0xFF, 0));
    QByteArray array("old");
    int count = 7;
    // Alignment 0 fails and also empties array and zeroes count, whatever they held before.
    EXPECT_FALSE(ColourPlanePacker::PackColourPlanes(canvas, array, count, 0, 1, 2, 1, 4, 0));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(array.isEmpty());
    // A negative row count, a negative left offset, or an area of 100000 by 100000 is refused.
    EXPECT_FALSE(ColourPlanePacker::PackColourPlanes(canvas, array, count, 8, 1, 2, -1, 4, 0));
    EXPECT_FALSE(ColourPlanePacker::PackColourPlanes(canvas, array, count, 8, 1, 2, 1, 4, -1));
    EXPECT_FALSE(ColourPlanePacker::PackColourPlanes(canvas, array, count, 8, 1, 2, 100000, 100000, 0));

    // Asking for 8 columns and 2 rows of a 4 x 1 canvas: the rest is dark.
    ASSERT_TRUE(ColourPlanePacker::PackColourPlanes(canvas, array, count, 8, 1, 2, 2, 8, 0));
    // Row 0 has four lit columns and then four off the canvas, giving 0x0F in both planes; row 1
    // lies wholly off the canvas, giving 0xFF 0xFF.
    EXPECT_EQ(array.toHex().toStdString(), bytes({0x0F, 0x0F, 0xFF, 0xFF}).toHex().toStdString());
}

class PageImageToDisplayData : public testing::Test
{
protected:
    TempProgramFolder folder;
    ProgramFilePaths paths{42};
    // Ids passed to the fetcher, in call order.
    QList<int> fetched;

    // The settle time is zero so tests don't wait. onFetch runs after the id is recorded, which
    // lets a test write the page image the way a fetch would.
    DisplayDataConverter converter(std::function<void()> onFetch = {})
    {
        return DisplayDataConverter(
            [this, onFetch](int id) {
                fetched.append(id);
                if (onFetch)
                    onFetch();
            },
            std::chrono::milliseconds(0));
    }
};

TEST_F(PageImageToDisplayData, AsksForACurrentPageImageBeforeReadingTheStoredOne)
{
    ASSERT_TRUE(ProgramFilePaths::ensureFolder());
    QImage image = page();
    image.setPixel(0, 0, qRgb(0, 0xFF, 0));
    ASSERT_TRUE(PageImageWriter::write(image, paths.pageImage()));
    const DisplayData data = converter().PageImageToDisplayData(42, kWidth, kHeight);
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    EXPECT_EQ(data.count, kPageBytes);
    // Green at pixel 0 clears the top bit of the first byte, which is the green one.
    EXPECT_EQ(uchar(data.bytes[0]), 0x7F);
    // A cached page may be stale: the fetcher checks it against the program row every time.
    EXPECT_EQ(fetched, QList<int>{42});
}

TEST_F(PageImageToDisplayData, FetchesAMissingPageImageFirst)
{
    ASSERT_TRUE(ProgramFilePaths::ensureFolder());
    const DisplayData data = converter([this] {
                                 // The fetcher creates the file, so the read that follows finds an
                                 // all-black page.
                                 PageImageWriter::write(page(), paths.pageImage());
                             }).PageImageToDisplayData(42, kWidth, kHeight);
    EXPECT_EQ(fetched, QList<int>{42});
    ASSERT_TRUE(data.ok()) << data.failure.toStdString();
    EXPECT_EQ(data.bytes, QByteArray(kPageBytes, char(0xFF)));
}

TEST_F(PageImageToDisplayData, StillMissingGivesTheFailureTextAndNoData)
{
    const DisplayData data = converter().PageImageToDisplayData(42, kWidth, kHeight);
    EXPECT_EQ(fetched, QList<int>{42});
    // The failure text is the fixed prefix followed by the expected page image path.
    EXPECT_EQ(data.failure, QStringLiteral("获取节目文件失败:") + paths.pageImage());
    EXPECT_EQ(data.count, 0);
    EXPECT_EQ(data.bytes, QByteArray(1, '\0'));
}

TEST_F(PageImageToDisplayData, WaitsTheSettleTimeFirstUnlessToldOtherwise)
{
    QElapsedTimer timer;
    timer.start();
    // Only the fetcher is given, so the default settle time applies; the call must take at least
    // 100 ms even though nothing is found.
    DisplayDataConverter({}).PageImageToDisplayData(42, kWidth, kHeight);
    EXPECT_GE(timer.elapsed(), 100);
}

TEST_F(PageImageToDisplayData, ARefusedFetchIsAFailureNotAnEscapingError)
{
    const DisplayDataConverter throwing([](int) { throw AppError(QStringLiteral("SQL 语句执行失败")); },
                                        std::chrono::milliseconds(0));
    DisplayData data;
    // The AppError thrown by the fetcher must come back as failure text that keeps its message
    // after the path.
    ASSERT_NO_THROW(data = throwing.PageImageToDisplayData(42, kWidth, kHeight));
    EXPECT_TRUE(data.failure.startsWith(QStringLiteral("获取节目文件失败:") + paths.pageImage()));
    EXPECT_TRUE(data.failure.contains(QStringLiteral("SQL 语句执行失败")));
    EXPECT_EQ(data.count, 0);
}

TEST_F(PageImageToDisplayData, DamagedStoredFileNamesThePath)
{
    ASSERT_TRUE(ProgramFilePaths::ensureFolder());
    QFile file(paths.pageImage());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the bitmap signature but is far too short to be a bitmap.
    file.write("BM garbage");
    file.close();
    const DisplayData data = converter().PageImageToDisplayData(42, kWidth, kHeight);
    EXPECT_FALSE(data.ok());
    EXPECT_TRUE(data.failure.contains(paths.pageImage()));
    EXPECT_EQ(data.count, 0);
}

} // namespace
