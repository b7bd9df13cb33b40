/*
 * Checks the clock strip against the time-area font packet: the text each date, week-day and time
 * format gives for a fixed moment, the 160 x 16 image ClockStripImage::draw paints, and which
 * packets TimeAreaGlyphs refuses. The expected image is built by drawRecords, which reads glyph
 * bits straight from the packet at offsets from recordOffset. The drawing is therefore compared
 * with the packet's own bytes rather than with a stored picture. A further test edits one glyph in
 * the packet to show that the strip follows whatever packet it is given.
 */
#include "common/AppError.h"
#include "transmission/protocol/ClockStripImage.h"
#include "transmission/protocol/TimeAreaFont.h"
#include "transmission/protocol/TimeAreaGlyphs.h"

#include <gtest/gtest.h>

namespace {

// Tuesday.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 7, 9));
constexpr QRgb kRed = qRgb(255, 0, 0);

// Where a glyph record starts in the font packet: 14 records of 15 bytes (6 x 12, one byte a row),
// then 14 of 27 (12 x 12, two bytes a row), then 7 of 39 (18 x 12, three bytes a row).
int recordOffset(int index)
{
    // Records start after a 7-byte header, so record 0 lies at 7 and record 13 at 7 + 15 * 13 =
    // 202.
    if (index < 14)
        return 7 + 15 * index;
    // The second group starts where the first ends, 7 + 14 * 15 = 217; record 17, for example,
    // lies at 217 + 27 * 3 = 298.
    if (index < 28)
        return 217 + 27 * (index - 14);
    // The third group starts at 217 + 14 * 27 = 595, and its 7 records end at 595 + 7 * 39 = 868.
    return 595 + 39 * (index - 28);
}

// The strip the controller shows: each record's bits, taken straight from the packet's bytes, put
// side by side from the element's position and cut at the strip's edges.
void drawRecords(QImage &strip, const QByteArray &packet, QPoint at, std::initializer_list<int> records)
{
    for (int index : records) {
        const int offset = recordOffset(index);
        // Byte 0 of a record is its width in pixels and byte 1 its bytes per row; the 12 rows
        // begin 3 bytes into the record, which is why 15 = 3 + 12, 27 = 3 + 24 and 39 = 3 + 36.
        const int width = static_cast<unsigned char>(packet.at(offset));
        const int bytesPerRow = static_cast<unsigned char>(packet.at(offset + 1));
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < width; ++column) {
                // column / 8 picks the byte within the row: for column 9 of a two-byte row that is
                // the second byte, tested with the mask 0x80 >> 1.
                const auto byte = static_cast<unsigned char>(packet.at(offset + 3 + row * bytesPerRow + column / 8));
                // A cleared bit lights the pixel, highest bit leftmost; pixels outside the image
                // are dropped, which the edge case relies on.
                if (!(byte & (0x80 >> (column % 8))) && strip.rect().contains(at.x() + column, at.y() + row))
                    strip.setPixel(at.x() + column, at.y() + row, kRed);
            }
        // Glyphs follow one another with no gap, each starting where the previous one's width
        // ends.
        at.rx() += width;
    }
}

// The program strip: 160 x 16, "0000-00-00" at (5, 2), "星期一" at (77, 2), "00:00" at (125, 2).
ClockArea programStrip()
{
    ClockArea area;
    area.y = 112;
    area.width = 160;
    area.height = 16;
    // For kMoment, formats 5, 1 and 4 give "2024-03-05", "星期二" and "14:07", as the text test
    // shows.
    area.dateFormat = 5;
    area.weekFormat = 1;
    area.timeFormat = 4;
    area.datePosition = {5, 2};
    area.weekPosition = {77, 2};
    area.timePosition = {125, 2};
    return area;
}

TEST(ClockStripTextTest, EveryFormatOfAMoment)
{
    struct Case
    {
        const char *name;
        QString text;
        const char *expected;
    };
    const QDate date = kMoment.date();
    // The Sunday after kMoment, so both week formats are checked at the end of the week as well.
    const QDate sunday(2024, 3, 10);
    const QTime time = kMoment.time();
    // Format 0 and unknown numbers, such as date 8 or week 3, give an empty text rather than an
    // error.
    const Case cases[] = {
        {"date 1", ClockStripImage::dateText(1, date), "2024年03月05日"},
        {"date 2", ClockStripImage::dateText(2, date), "24年03月05日"},
        {"date 3", ClockStripImage::dateText(3, date), "03/05/2024"},
        {"date 4", ClockStripImage::dateText(4, date), "2024/03/05"},
        {"date 5", ClockStripImage::dateText(5, date), "2024-03-05"},
        {"date 6", ClockStripImage::dateText(6, date), "24.03.05"},
        {"date 7", ClockStripImage::dateText(7, date), "03月05日"},
        {"date none", ClockStripImage::dateText(0, date), ""},
        {"date unknown", ClockStripImage::dateText(8, date), ""},
        {"week 1", ClockStripImage::weekText(1, date), "星期二"},
        {"week 1 Sunday", ClockStripImage::weekText(1, sunday), "星期日"},
        {"week 2", ClockStripImage::weekText(2, date), "Tue"},
        {"week 2 Sunday", ClockStripImage::weekText(2, sunday), "Sun"},
        {"week unknown", ClockStripImage::weekText(3, date), ""},
        {"time 1", ClockStripImage::timeText(1, time), "14时07分09秒"},
        {"time 2", ClockStripImage::timeText(2, time), "14时07分"},
        {"time 3", ClockStripImage::timeText(3, time), "14:07:09"},
        {"time 4", ClockStripImage::timeText(4, time), "14:07"},
        {"time none", ClockStripImage::timeText(0, time), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected)) << c.name;
}

TEST(ClockStripImageTest, IsDrawnFromTheGlyphBytesOfTheFontPacket)
{
    struct Case
    {
        const char *name;
        ClockArea area;
        QDateTime moment;
        QPoint date, week, time;
        std::initializer_list<int> dateRecords, weekRecords, timeRecords;
    };
    // Switches to format 1 words, format 2 week-day names and format 3 with seconds, at positions
    // that differ from the program strip.
    ClockArea english = programStrip();
    english.dateFormat = 1;
    english.weekFormat = 2;
    english.timeFormat = 3;
    english.datePosition = {0, 1};
    english.weekPosition = {84, 3};
    english.timePosition = {104, 0};
    // Puts the five 6-wide time glyphs at x 150 to 180 and rows 8 to 19, past both the right edge
    // at 160 and the bottom edge at 16.
    ClockArea beyond = programStrip();
    beyond.timePosition = {150, 8};
    // The record lists show the index scheme: digits are records 0 to 9, 11 is '-' and 12 is ':'.
    // Records 14, 15 and 16 are the 12-wide date words, and 34 is an 18-wide week-day name.
    const Case cases[] = {
        // "2024-03-05", "星期二", "14:07".
        {"program strip",
         programStrip(),
         kMoment,
         {5, 2},
         {77, 2},
         {125, 2},
         {2, 0, 2, 4, 11, 0, 3, 11, 0, 5},
         {17, 18, 23},
         {1, 4, 12, 0, 7}},
        // "2024年03月10日", "Sun", "23:59:58".
        {"words and week-day names",
         english,
         QDateTime(QDate(2024, 3, 10), QTime(23, 59, 58)),
         {0, 1},
         {84, 3},
         {104, 0},
         {2, 0, 2, 4, 14, 0, 3, 15, 1, 0, 16},
         {34},
         {2, 3, 12, 5, 9, 12, 5, 8}},
        {"time beyond the right and bottom edges",
         beyond,
         kMoment,
         {5, 2},
         {77, 2},
         {150, 8},
         {2, 0, 2, 4, 11, 0, 3, 11, 0, 5},
         {17, 18, 23},
         {1, 4, 12, 0, 7}},
    };
    const QByteArray &packet = TimeAreaFont::packet();
    const TimeAreaGlyphs glyphs(packet);
    for (const Case &c : cases) {
        // The expected strip starts black, and each element is drawn at the position the case
        // names, without using ClockStripImage.
        QImage expected(160, 16, QImage::Format_RGB32);
        expected.fill(Qt::black);
        drawRecords(expected, packet, c.date, c.dateRecords);
        drawRecords(expected, packet, c.week, c.weekRecords);
        drawRecords(expected, packet, c.time, c.timeRecords);
        const QImage strip = ClockStripImage::draw(c.area, c.moment, glyphs, kRed);
        EXPECT_EQ(strip, expected) << c.name;
        // Counting lit pixels stops the test from passing when both images are plain black, for
        // example if the records drew nothing.
        int lit = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 160; ++x)
                lit += expected.pixel(x, y) == kRed;
        EXPECT_GT(lit, 100) << c.name;
    }
}

TEST(ClockStripImageTest, FollowsTheGlyphsOfThePacketItIsGiven)
{
    // The "0" record (the first) with every dot lit.
    QByteArray packet = TimeAreaFont::packet();
    // Bytes 10 to 21 are the twelve one-byte rows of record 0 (offset 7 plus the 3-byte record
    // head); zeroing them lights every dot, since a cleared bit is lit.
    packet.replace(10, 12, QByteArray(12, '\0'));
    const QImage strip = ClockStripImage::draw(programStrip(), kMoment, TimeAreaGlyphs(packet), kRed);
    // The zeros of "2024-03-05" start at x 5 + 6, 5 + 30 and 5 + 48.
    for (int left : {11, 35, 53})
        for (int y = 2; y < 14; ++y)
            for (int x = left; x < left + 6; ++x)
                ASSERT_EQ(strip.pixel(x, y), kRed) << x << "," << y;
}

TEST(TimeAreaGlyphsTest, MalformedPacketsAreRefused)
{
    const QByteArray &packet = TimeAreaFont::packet();
    QByteArray wrongCount = packet;
    // Byte 6 goes from 35, the 14 + 14 + 7 records laid out above, to 34.
    wrongCount[6] = 34;
    QByteArray longer = packet;
    // One extra byte, inserted just before the last two, leaves bytes after the last record.
    longer.insert(packet.size() - 2, '\xff');
    QByteArray wideGlyph = packet;
    wideGlyph[7] = 9; // 9 pixels in one byte a row
    const struct
    {
        const char *name;
        QByteArray packet;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", packet.left(800)},
        {"wrong count", wrongCount},
        {"bytes after the last record", longer},
        {"glyph wider than its rows", wideGlyph},
    };
    // Each malformed packet must make the constructor throw AppError, while the untouched packet
    // must not.
    for (const auto &c : cases)
        EXPECT_THROW(TimeAreaGlyphs{c.packet}, AppError) << c.name;
    EXPECT_NO_THROW(TimeAreaGlyphs{packet});
}

} // namespace
