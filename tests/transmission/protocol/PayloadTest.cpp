/*
 * Checks the byte output of the protocol builders against fixed hex strings and against arithmetic
 * on their structure. It covers single command packets, the clock strip's element positions, the
 * time-area font packet and its glyph bitmaps, the entry limits and reset of TaskParameters, and
 * the assembled program packet. The layout and font expectations hold only if
 * FontMapping::cellFont gives glyph advances that fit 6- and 12-pixel cells. ProgramPacketTest
 * builds its packets from SampleProgram's parameters with a fixed page buffer and a fixed clock
 * time, so the expected bytes never depend on the run.
 */
#include "SampleProgram.h"

#include "common/FontMapping.h"
#include "transmission/protocol/ClockStripLayout.h"
#include "transmission/protocol/CommandPackets.h"
#include "transmission/protocol/ProgramPacket.h"
#include "transmission/protocol/TaskParameters.h"
#include "transmission/protocol/TimeAreaFont.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <functional>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so an expected string can be split
// across adjacent literals without changing the result.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(CommandPacketsTest, FixedPackets)
{
    struct Case
    {
        const char *name;
        QByteArray packet;
        const char *expected;
    };
    const Case cases[] = {
        {"power on", CommandPackets::powerOn(), "01f800ff00aa"},
        {"power off", CommandPackets::powerOff(), "01f8000000aa"},
        {"reset", CommandPackets::reset(), "01f0aa"},
        {"firmware", CommandPackets::firmwareUpgrade(), "01dfa0a1a2aa"},
        {"load params", CommandPackets::loadParams(160, 128),
         "01f100a00080020000002040"
         "0c000000aa"},
        {"brightness", CommandPackets::brightness(0, 9), "01f2000009ffffffffffffffffffffffff00aa"},
    };
    // Each packet is compared as lowercase hex, and the case name labels a failure.
    for (const Case &c : cases)
        EXPECT_EQ(c.packet.toHex(), QByteArray(c.expected)) << c.name;
    // The sizes are asserted separately, so a length change is reported as such and not only as a
    // differing hex string.
    EXPECT_EQ(CommandPackets::loadParams(160, 128).size(), 17);
    EXPECT_EQ(CommandPackets::brightness(0, 9).size(), 19);
}

TEST(CommandPacketsTest, BrightnessWithTimedSteps)
{
    const std::array<BrightnessStep, 4> steps = {{{QTime(6, 30), 15}, {QTime(22, 5), 3}, {QTime(1, 0), 16}, {}}};
    EXPECT_EQ(CommandPackets::brightness(0, 7, steps).toHex(),
              QByteArray("01f200000730060f05220"
                         "3ffffffffffff00aa"));
}

TEST(CommandPacketsTest, TimeSynchronisation)
{
    struct Case
    {
        QDateTime at;
        const char *expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "01f3240305021407092eaa"},
        // 1 January 2021 is a Friday in the last week of 2020; the year byte is still 21.
        {QDateTime(QDate(2021, 1, 1), QTime(0, 0, 0)),
         "01f3210101050000000"
         "7aa"},
        // Sunday is day 7; the check byte wraps at 256.
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
         "01f3231231072359591"
         "faa"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandPackets::timeSync(c.at).toHex(), QByteArray(c.expected)) << qPrintable(c.at.toString());
}

TEST(CommandPacketsTest, ScheduleWithUnusedSlots)
{
    const std::vector<TimePair> two = {{QTime(7, 0), QTime(9, 30)}, {QTime(16, 30), QTime(19, 0)}};
    EXPECT_EQ(CommandPackets::schedule(two).toHex(),
              QByteArray("01f70200073009301600"
                         "19ffffffff00aa"));
    // An empty schedule still gives a packet of full length: 17 bytes, the same as with two pairs,
    // with the unused slots filled.
    EXPECT_EQ(CommandPackets::schedule({}).toHex(), QByteArray("01f700ffffffffffffffffffffffff00aa"));
}

TEST(CommandPacketsTest, PlayListAndDeletion)
{
    EXPECT_EQ(CommandPackets::playList(hex("000104")).toHex(),
              QByteArray("01f400000005030001"
                         "0400aa"));
    QByteArray thirty;
    for (int i = 0; i < 30; ++i)
        thirty.append(static_cast<char>(i));
    // The thirty program numbers 0 to 29 are expected as a 7-byte head, the 30 numbers copied
    // verbatim and a 2-byte tail: 7 + 30 + 2 = 39.
    const QByteArray deletion = CommandPackets::deletePrograms(thirty);
    EXPECT_EQ(deletion.size(), 39);
    EXPECT_EQ(deletion.left(7).toHex(), QByteArray("01fb000000211e"));
    EXPECT_EQ(deletion.mid(7, 30), thirty);
    EXPECT_EQ(deletion.right(2).toHex(), QByteArray("00aa"));
    // An empty play list still produces a complete 9-byte packet.
    EXPECT_EQ(CommandPackets::playList({}).toHex(), QByteArray("01f4000000020000aa"));
}

TEST(ClockStripLayoutTest, PositionsWithSixAndTwelvePixelMetrics)
{
    struct Case
    {
        int date;
        int week;
        int time;
        QPoint datePosition;
        QPoint weekPosition;
        QPoint timePosition;
    };
    // Digits and signs 6 pixels, Chinese 12, ascent 12, strip 160 x 16.
    const Case cases[] = {
        {5, 1, 4, {5, 2}, {77, 2}, {125, 2}}, {0, 0, 4, {0, 0}, {0, 0}, {65, 2}}, // gap 130, x = 64
        {1, 1, 1, {0, 2}, {85, 2}, {122, 2}},                                     // 84 + 36 + 72 > 160: no gap
        {5, 2, 0, {20, 2}, {122, 2}, {0, 0}},                                     // gap 41, x = 19
        {0, 0, 0, {0, 0}, {0, 0}, {0, 0}},
    };
    // A format of 0 leaves its element at (0, 0), as the second and fourth cases show. With all
    // three at 0, nothing moves from the origin.
    for (const Case &c : cases) {
        ClockArea area;
        area.width = 160;
        area.height = 16;
        area.dateFormat = c.date;
        area.weekFormat = c.week;
        area.timeFormat = c.time;
        // place writes the three positions back into area, using the metrics of the 12-row cell
        // font.
        ClockStripLayout::place(area, FontMapping::cellFont(12));
        EXPECT_EQ(area.datePosition, c.datePosition) << c.date << c.week << c.time;
        EXPECT_EQ(area.weekPosition, c.weekPosition) << c.date << c.week << c.time;
        EXPECT_EQ(area.timePosition, c.timePosition) << c.date << c.week << c.time;
    }
}

TEST(ClockStripLayoutTest, TallFontStaysAtTopOfStrip)
{
    ClockArea area;
    area.width = 160;
    area.height = 10;
    area.timeFormat = 4;
    // The 10-pixel strip is shorter than the 12-pixel ascent. The expected y is clamped at 0 and
    // does not go negative.
    ClockStripLayout::place(area, FontMapping::cellFont(12));
    EXPECT_EQ(area.timePosition.y(), 0);
}

TEST(TimeAreaFontTest, PacketLayout)
{
    const QByteArray &packet = TimeAreaFont::packet();
    // 7 head bytes, then the glyph records ending at offset 868, then 2 tail bytes: 868 + 2 = 870.
    ASSERT_EQ(packet.size(), 870);
    EXPECT_EQ(packet.left(7).toHex(), QByteArray("01fc0000035d23"));
    EXPECT_EQ(packet.right(2).toHex(), QByteArray("00aa"));
    // The first record is width 6, one byte per row and 12 rows, followed by its 12 row bytes,
    // which makes 15 bytes.
    EXPECT_EQ(packet.mid(7, 15).toHex(),
              QByteArray("06010cffff8f777777777777"
                         "8fffff"));

    struct Group
    {
        int count;
        int width;
        int bytesPerRow;
    };
    // Each record is width, bytes per row and row count 12, followed by 12 rows of bytesPerRow
    // bytes. The groups add up to 14 + 14 + 7 = 35 records, the count that glyphTexts must return.
    const Group groups[] = {{14, 6, 1}, {14, 12, 2}, {7, 18, 3}};
    int offset = 7;
    for (const Group &group : groups) {
        for (int i = 0; i < group.count; ++i) {
            // Asserting stops the loop before at() reads past the end if the records are shorter
            // than expected.
            ASSERT_LT(offset + 3, packet.size());
            EXPECT_EQ(static_cast<unsigned char>(packet.at(offset)), group.width) << offset;
            EXPECT_EQ(static_cast<unsigned char>(packet.at(offset + 1)), group.bytesPerRow) << offset;
            EXPECT_EQ(static_cast<unsigned char>(packet.at(offset + 2)), 12) << offset;
            // The records are 15, 27 and 39 bytes long, so 7 + 14·15 + 14·27 + 7·39 = 7 + 210 +
            // 378 + 273 = 868.
            offset += 3 + 12 * group.bytesPerRow;
        }
    }
    EXPECT_EQ(offset, 868);
}

// The strip is laid out and the time-area font drawn in cells: 6 pixels for every digit, sign and
// Latin letter, 12 for every Chinese character. A face whose glyphs are narrower or wider would move
// the strip's elements and cut or pad the glyph records.
TEST(TimeAreaFontTest, EveryGlyphOfTheStripKeepsItsCellWidth)
{
    // Uses the same cell font at the font's row count that the layout and the glyph drawing rely
    // on.
    const QFontMetrics metrics(FontMapping::cellFont(TimeAreaFont::kGlyphRows));
    const QStringList texts = TimeAreaFont::glyphTexts();
    ASSERT_EQ(texts.size(), 35);
    for (const QString &text : texts) {
        for (const QChar c : text) {
            // A code point below 0x80 must take one 6-pixel cell. Any other code point must take a
            // 12-pixel cell.
            const int cell = c.unicode() < 0x80 ? 6 : 12;
            EXPECT_EQ(metrics.horizontalAdvance(c), cell) << text.toStdString();
        }
        // The advance of the whole string is checked too, since kerning between glyphs could
        // change its width even when each character alone is right. The cell is chosen from the
        // first character, so each text must be all below 0x80 or all above.
        EXPECT_EQ(metrics.horizontalAdvance(text), text.front().unicode() < 0x80 ? 6 * text.size() : 12 * text.size())
            << text.toStdString();
    }
}

TEST(TimeAreaFontTest, DrawnGlyphsLightPixelsWithinTheirWidth)
{
    struct Case
    {
        const char *text;
        int width;
    };
    const Case cases[] = {{"1", 6}, {":", 6}, {"年", 12}, {"六", 12}, {"Wed", 18}};
    for (const Case &c : cases) {
        const QByteArray record = TimeAreaFont::glyphRecord(QString::fromUtf8(c.text), c.width);
        // Rows are padded to whole bytes: width 6 gives 1 byte, 12 gives 2 and 18 gives 3.
        const int bytesPerRow = (c.width + 7) / 8;
        ASSERT_EQ(record.size(), 3 + 12 * bytesPerRow) << c.text;
        int lit = 0;
        for (int row = 0; row < 12; ++row) {
            for (int x = 0; x < bytesPerRow * 8; ++x) {
                // Bits run most significant first, so column x is bit 0x80 >> (x % 8) of byte x /
                // 8 in its row, after the 3-byte head. A set bit is dark, so a lit pixel is a
                // clear bit.
                const bool dark =
                    (static_cast<unsigned char>(record.at(3 + row * bytesPerRow + x / 8)) & (0x80 >> (x % 8))) != 0;
                // Columns past the glyph width only pad the last byte, for example columns 6 and 7
                // of a 6-wide glyph, and they must stay dark.
                if (x >= c.width)
                    EXPECT_TRUE(dark) << c.text << " pad column " << x;
                else if (!dark)
                    ++lit;
            }
        }
        // Requiring more than three lit pixels rejects a record that is blank or nearly blank.
        EXPECT_GT(lit, 3) << c.text;
    }
    // Two different digits must not produce the same bitmap, which would happen if the text were
    // ignored.
    EXPECT_NE(TimeAreaFont::glyphRecord(QStringLiteral("1"), 6), TimeAreaFont::glyphRecord(QStringLiteral("7"), 6));
}

TEST(TaskParametersTest, SetterLimits)
{
    struct Case
    {
        const char *name;
        int accepted;
        std::function<bool(TaskParameters &)> add;
    };
    const Case cases[] = {
        {"page record", 99, [](TaskParameters &p) { return p.addPageRecord(1, 0, 10, 1); }},
        {"time pair", 3, [](TaskParameters &p) { return p.addTimePair(QTime(7, 0), QTime(8, 0)); }},
        {"play list", 99, [](TaskParameters &p) { return p.addPlayListEntry(1); }},
        {"delete list", 99, [](TaskParameters &p) { return p.addDeleteEntry(1); }},
    };
    for (const Case &c : cases) {
        TaskParameters parameters;
        // Page records, play list and delete list each take 99 entries and time pairs take 3. The
        // next add must return false.
        for (int i = 0; i < c.accepted; ++i)
            ASSERT_TRUE(c.add(parameters)) << c.name << " " << i;
        EXPECT_FALSE(c.add(parameters)) << c.name;
    }
    TaskParameters parameters;
    EXPECT_TRUE(parameters.setPageData(QByteArray(5000, 'x')));
    // A rejected 5001-byte buffer must leave the earlier 5000 bytes in place, as the next line
    // checks.
    EXPECT_FALSE(parameters.setPageData(QByteArray(5001, 'y')));
    EXPECT_EQ(parameters.pageData(), QByteArray(5000, 'x'));
    for (int i = 0; i < 3; ++i)
        parameters.addTimePair(QTime(i, 0), QTime(i, 30));
    // A fourth pair is dropped: the list stays at three entries and its last pair is still the one
    // that turns on at 2:00.
    parameters.addTimePair(QTime(9, 0), QTime(9, 30));
    EXPECT_EQ(parameters.timePairs().size(), 3u);
    EXPECT_EQ(parameters.timePairs().back().on, QTime(2, 0));
}

TEST(TaskParametersTest, StepAndStayOutsideTheirRangesAreReplaced)
{
    struct Case
    {
        int step;
        int stay;
        int keptStep;
        int keptStay;
    };
    // The cases show that step is kept within 0 to 62 and stay within 0 to 255. A value outside
    // its range, including a negative one, is replaced independently: step by 0 and stay by 10.
    const Case cases[] = {{0, 0, 0, 0}, {62, 255, 62, 255}, {63, 256, 0, 10}, {-1, -1, 0, 10}, {5, 20, 5, 20}};
    for (const Case &c : cases) {
        TaskParameters parameters;
        // addPageRecord takes stay as its third argument and step as its fourth.
        ASSERT_TRUE(parameters.addPageRecord(7, 3, c.stay, c.step));
        EXPECT_EQ(parameters.pageRecords().front().step, c.keptStep) << c.step;
        EXPECT_EQ(parameters.pageRecords().front().stay, c.keptStay) << c.stay;
    }
}

TEST(TaskParametersTest, ResetClearsTaskListsAndKeepsAreas)
{
    TaskParameters parameters;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    parameters.setProgramInfo(4, true, true, false, false, start, start.addDays(10));
    ClockArea clock;
    clock.width = 160;
    parameters.setClockArea(clock);
    parameters.setPageArea({0, 0, 160, 112, 0});
    parameters.setPageData(QByteArray(4480, '\xff'));
    parameters.addPageRecord(1, 0, 10, 1);
    parameters.addTimePair(QTime(7, 0), QTime(8, 0));
    parameters.addPlayListEntry(1);
    parameters.addDeleteEntry(2);

    // reset must empty the four lists and switch the page list and clock area off. The program
    // number, start time, both areas and page data must survive it.
    parameters.reset();

    EXPECT_FALSE(parameters.pageListOn());
    EXPECT_FALSE(parameters.clockAreaOn());
    EXPECT_TRUE(parameters.pageRecords().empty());
    EXPECT_TRUE(parameters.timePairs().empty());
    EXPECT_TRUE(parameters.playList().isEmpty());
    EXPECT_TRUE(parameters.deleteList().isEmpty());
    EXPECT_EQ(parameters.programNumber(), 4);
    EXPECT_EQ(parameters.start(), start);
    EXPECT_EQ(parameters.clockArea().width, 160);
    EXPECT_EQ(parameters.pageArea().height, 112);
    EXPECT_EQ(parameters.pageData().size(), 4480);
}

class ProgramPacketTest : public ::testing::Test
{
protected:
    ProgramPacketTest()
    {
        pageData = QByteArray(4480, '\xff');
        // The first byte differs from the 0xFF fill, so a shifted copy of the page data in the
        // packet would not compare equal.
        pageData[0] = '\x7f';
        parameters = SampleProgram::parameters(pageData);
    }

    // Reads the four bytes starting at `at` as an unsigned big-endian 32-bit value.
    static std::uint32_t be32(const QByteArray &bytes, int at)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
        return value;
    }

    TaskParameters parameters;
    QByteArray pageData;
    // A fixed time makes the clock strip's date and time bytes deterministic.
    const QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 9)};
};

TEST_F(ProgramPacketTest, SectionsLengthsAndSum)
{
    // A play list of three program numbers makes n = 3.
    const QByteArray packet = ProgramPacket::build(parameters, hex("000104"), now);
    const int n = 3;
    // w is the index of the last summed byte. With n = 3, w = 59 + 3 + 16 + 4 + 4480 − 1 = 4561,
    // and the packet has w + 6 = 4567 bytes: the four checksum bytes and 0xAA follow w.
    const int w = 59 + n + 16 + 4 + 4480 - 1;
    ASSERT_EQ(packet.size(), w + 6);
    const QByteArray head = hex("01fa") + QByteArray(4, '\0')
        + hex("03000104"
              "010400"
              "240305"
              "241231"
              "01"
              "080000"
              "235959"
              "00");
    // Bytes 2 to 5 hold the length field, so the head is compared from byte 6 on.
    EXPECT_EQ(packet.mid(6, head.size() - 6).toHex(), head.mid(6).toHex());
    // The length field must be w − 5 = 4556, which is the packet size minus 11.
    EXPECT_EQ(be32(packet, 2), std::uint32_t(w - 5));
    const QByteArray clockStrip = hex("01"
                                      "0000"
                                      "0070"
                                      "0014"
                                      "0010"
                                      "0808"
                                      "00000000"
                                      "050101010401"
                                      "0502"
                                      "4d02"
                                      "7d02"
                                      "240305"
                                      "02"
                                      "140709");
    // The 34-byte clock strip starts at 24 + n = 27 and ends just before 58 + n.
    EXPECT_EQ(packet.mid(24 + n, 34).toHex(), clockStrip.toHex());
    // In this program the single byte between the clock strip and the page list is 0.
    EXPECT_EQ(static_cast<unsigned char>(packet.at(58 + n)), 0x00);
    const QByteArray pageList = hex("01"
                                    "0000"
                                    "0000"
                                    "0014"
                                    "0070"
                                    "0808"
                                    "00000000"
                                    "01"
                                    "03010514");
    // The page list section has 20 bytes (the 16 + 4 in w) and starts at 59 + n. The page data
    // follows it verbatim.
    EXPECT_EQ(packet.mid(59 + n, pageList.size()).toHex(), pageList.toHex());
    EXPECT_EQ(packet.mid(59 + n + pageList.size(), 4480), pageData);
    // The checksum is a plain unsigned 32-bit sum of bytes 6 through w, stored big-endian at w +
    // 1.
    std::uint32_t sum = 0;
    for (int i = 6; i <= w; ++i)
        sum += static_cast<unsigned char>(packet.at(i));
    EXPECT_EQ(be32(packet, w + 1), sum);
    EXPECT_EQ(static_cast<unsigned char>(packet.at(w + 5)), 0xAA);
}

TEST_F(ProgramPacketTest, SwitchedOffSectionsAreOneZeroByte)
{
    struct Case
    {
        bool pageList;
        bool clock;
        bool withRecord;
        int expectedSize;
    };
    // 7 + n bytes before the date block, 17 date bytes, countdown, clock, second list, page list, sum, AA.
    const Case cases[] = {
        {false, false, true, 7 + 16 + 1 + 1 + 1 + 1 + 5},
        {false, true, true, 7 + 16 + 1 + 34 + 1 + 1 + 5},
        {true, false, true, 7 + 16 + 1 + 1 + 1 + 16 + 4 + 4480 + 5},
        {true, false, false, 7 + 16 + 1 + 1 + 1 + 1 + 5},
    };
    // The play list is empty here, so n = 0. A page list that is on but has no record collapses to
    // one zero byte, just as a page list that is off does.
    for (const Case &c : cases) {
        // The copy keeps the sample's start and end times. reset empties the record list, so
        // withRecord alone decides whether one record is added.
        TaskParameters p = parameters;
        p.reset();
        p.setProgramInfo(4, c.pageList, c.clock, false, false, parameters.start(), parameters.end());
        if (c.withRecord)
            p.addPageRecord(9, 3, 20, 5);
        const QByteArray packet = ProgramPacket::build(p, {}, now);
        EXPECT_EQ(packet.size(), c.expectedSize) << c.pageList << c.clock << c.withRecord;
        // The length field is the size minus 11 whichever sections are present, matching w − 5 =
        // (w + 6) − 11 in the previous test.
        EXPECT_EQ(be32(packet, 2), std::uint32_t(packet.size() - 11));
    }
}

TEST_F(ProgramPacketTest, ProgramNumberIsItsLowByte)
{
    // 300 does not fit in one byte, so only 300 & 0xFF = 44 is expected at byte 8.
    parameters.setProgramInfo(300, true, true, false, false, parameters.start(), parameters.end());
    const QByteArray packet = ProgramPacket::build(parameters, {}, now);
    EXPECT_EQ(static_cast<unsigned char>(packet.at(8)), 300 & 0xFF);
}

} // namespace
