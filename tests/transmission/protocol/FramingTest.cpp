/*
 * Checks the pieces of the gateway wire protocol without a network. It covers the CRC-16/X-25
 * checksum against known values and a bit-by-bit reference, and the byte layout
 * GatewayFrame::encode produces. It also covers how FramePieces::plan splits a frame for sending,
 * and which replies Acknowledgement accepts and finds good. The rest covers BCD bytes and the
 * mapping from errno values and codes to the gateway's error texts. Each test walks a table of
 * cases and names the failing one.
 */
#include "transmission/protocol/Acknowledgement.h"
#include "transmission/protocol/ByteWriter.h"
#include "transmission/protocol/Crc16X25.h"
#include "transmission/protocol/FramePieces.h"
#include "transmission/protocol/GatewayFrame.h"
#include "transmission/protocol/SocketErrors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

std::uint16_t crcOf(const QByteArray &bytes)
{
    return Crc16X25::compute(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
}

TEST(Crc16X25Test, KnownValues)
{
    struct Case
    {
        QByteArray data;
        std::uint16_t crc;
    };
    // 0x906E is the usual check value for "123456789". 0xFA81 is the packet's checksum, and it
    // reappears low byte first as 81FA at the end of the power-on frame.
    const Case cases[] = {
        {QByteArray("123456789"), 0x906E},
        {QByteArray(), 0x0000},
        {QByteArray::fromHex("01F800FF00AA"), 0xFA81},
    };
    for (const Case &c : cases)
        EXPECT_EQ(crcOf(c.data), c.crc) << c.data.toHex().constData();
}

// Bit by bit, as the check sum is defined.
std::uint16_t bitwiseCrc(const QByteArray &bytes)
{
    // Reflected polynomial 0x8408, start value 0xFFFF, and a final complement below.
    std::uint16_t crc = 0xFFFF;
    for (char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    // The complement is why empty input gives 0x0000: the start value 0xFFFF comes back unchanged
    // and flips.
    return static_cast<std::uint16_t>(~crc);
}

TEST(Crc16X25Test, AgreesWithBitwiseDefinitionForEveryLengthAndAlignment)
{
    QByteArray data;
    // i * 73 + 11 wraps within a char and gives varied bytes; 8 start offsets with every length
    // cover each alignment and tail a byte-group implementation could meet.
    for (int i = 0; i < 80; ++i)
        data.append(static_cast<char>(i * 73 + 11));
    for (int start = 0; start < 8; ++start) {
        for (int length = 0; start + length <= data.size(); ++length)
            ASSERT_EQ(crcOf(data.mid(start, length)), bitwiseCrc(data.mid(start, length))) << start << " " << length;
    }
}

TEST(GatewayFrameTest, PowerOnFrameForElevenCharacterNumber)
{
    const QByteArray frame = GatewayFrame::encode("BX-GP000001", 1, QByteArray::fromHex("01F800FF00AA"));
    // Traced layout: 15 preamble bytes, the 11-byte number, transaction 1 as 0100 (low byte
    // first), and packet length 6 as four little-endian bytes. Then come the 6 packet bytes and
    // checksum 0xFA81 as 81FA, for 15 + 11 + 2 + 4 + 6 + 2 = 40.
    const QByteArray expected = QByteArray::fromHex("ECEDEEECEDEEECEDEEECEDEEECEDEE") + QByteArray("BX-GP000001")
        + QByteArray::fromHex("0100"
                              "06000000"
                              "01F800FF00AA"
                              "81FA");
    EXPECT_EQ(frame.size(), 40);
    EXPECT_EQ(frame.toHex(), expected.toHex());
}

TEST(GatewayFrameTest, NumberIsPaddedOrCutToElevenBytes)
{
    const QByteArray shortFrame = GatewayFrame::encode("1380", 0x1234, QByteArray::fromHex("01F0AA"));
    // A short number is padded with zero bytes to 11; transaction 0x1234 is written 3412 and
    // length 3 as 03000000.
    EXPECT_EQ(shortFrame.mid(15, 11), QByteArray("1380") + QByteArray(7, '\0'));
    EXPECT_EQ(shortFrame.mid(26, 2).toHex(), "3412");
    EXPECT_EQ(shortFrame.mid(28, 4).toHex(), "03000000");

    const QByteArray longFrame = GatewayFrame::encode("123456789012345", 1, QByteArray::fromHex("01F0AA"));
    EXPECT_EQ(longFrame.mid(15, 11), QByteArray("12345678901"));
    // A long number is cut to its first 11 characters, leaving 34 bytes of frame around the 3-byte
    // packet.
    EXPECT_EQ(longFrame.size(), 3 + 34);
}

TEST(GatewayFrameTest, PacketLongerThanFrameBufferIsRefused)
{
    // The frame buffer holds 6144 bytes: 6110 + 34 fits exactly, and one more byte makes encode
    // return an empty frame.
    EXPECT_EQ(GatewayFrame::encode("N", 1, QByteArray(6110, 'x')).size(), 6144);
    EXPECT_TRUE(GatewayFrame::encode("N", 1, QByteArray(6111, 'x')).isEmpty());
}

TEST(FramePiecesTest, PiecesAndPauses)
{
    struct Case
    {
        int frameLength;
        std::vector<FramePiece> pieces;
    };
    // A frame of up to 1024 bytes is one piece marked true. Longer frames split into 1024-byte
    // pieces marked true, with any shorter remainder marked false, e.g. 4601 = 4 x 1024 + 505.
    const Case cases[] = {
        {40, {{0, 40, true}}},
        {1023, {{0, 1023, true}}},
        {1024, {{0, 1024, true}}},
        {1025, {{0, 1024, true}, {1024, 1, false}}},
        {2048, {{0, 1024, true}, {1024, 1024, true}}},
        {4601, {{0, 1024, true}, {1024, 1024, true}, {2048, 1024, true}, {3072, 1024, true}, {4096, 505, false}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FramePieces::plan(c.frameLength), c.pieces) << c.frameLength;
}

TEST(AcknowledgementTest, AcceptRule)
{
    struct Case
    {
        const char *hex;
        bool accepted;
    };
    // With 6 as the expected size, any reply of at least 6 bytes is accepted. A shorter one is
    // accepted only if its last byte is AA, and an empty one never.
    const Case cases[] = {
        {"", false},
        {"01AA00", false},  // three bytes, last not AA: polling goes on
        {"01AA00AA", true}, // four bytes ending in AA
        {"AA", true},
        {"01AA0001FF", false},  // five bytes, last not AA
        {"01AA00010000", true}, // six bytes, whatever the last
        {"0102030405060708", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Acknowledgement::accepts(QByteArray::fromHex(c.hex), 6), c.accepted) << c.hex;
}

TEST(AcknowledgementTest, GoodReplyNeedsAaAtOneAndOneAtThree)
{
    struct Case
    {
        const char *hex;
        bool good;
    };
    // A good reply needs at least four bytes, AA at index 1 and 01 at index 3, so "00AA0001"
    // passes at only four bytes long.
    const Case cases[] = {
        {"01AAF80100AA", true},  {"00AA0001", true}, {"01AAF80000AA", false}, // a reply arrived, but byte 3 is 00
        {"01ABF80100AA", false}, {"01AAF8", false},  {"01AA", false},         {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Acknowledgement::isGood(QByteArray::fromHex(c.hex)), c.good) << c.hex;
}

TEST(ByteWriterTest, BcdBytes)
{
    struct Case
    {
        int value;
        unsigned bcd;
    };
    // Only the last two decimal digits are packed, so 2024 gives 0x24 and 100 gives 0x00.
    const Case cases[] = {{0, 0x00}, {9, 0x09}, {23, 0x23}, {59, 0x59}, {99, 0x99}, {2024, 0x24}, {100, 0x00}};
    for (const Case &c : cases)
        EXPECT_EQ(ByteWriter::bcd(c.value), c.bcd) << c.value;
}

TEST(SocketErrorsTest, ErrnoMapsToGatewayCodes)
{
    struct Case
    {
        int errnoValue;
        int code;
    };
    // Both ECONNRESET and EPIPE map to 10054.
    const Case cases[] = {
        {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},   {EWOULDBLOCK, 10035},  {EINPROGRESS, 10036},
        {ECONNRESET, 10054},   {ENETUNREACH, 10051}, {EHOSTUNREACH, 10065}, {EADDRINUSE, 10048},
        {ENOTCONN, 10057},     {EPIPE, 10054},       {EBADF, 10009},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SocketErrors::fromErrno(c.errnoValue), c.code) << c.errnoValue;
}

TEST(SocketErrorsTest, NameTexts)
{
    struct Case
    {
        int code;
        const char *text;
    };
    // An unknown code such as 12345 keeps the shape of the text but with an empty name.
    const Case cases[] = {
        {10035, "Error: [10035] - [WouldBlock]"},     {10061, "Error: [10061] - [ConnRefused]"},
        {10044, "Error: [10044] - [SocktNoSupport]"}, {11002, "Error: [11002] - [Host not found - try again]"},
        {10093, "Error: [10093] - [NotInitialised]"}, {12345, "Error: [12345] - []"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SocketErrors::nameText(c.code), QString::fromLatin1(c.text));
}

TEST(SocketErrorsTest, SystemTextHasNoTrailingFullStopOrBlanks)
{
    // The system text for 10061 must be non-empty, with no trailing full stop or blank, and at
    // most 255 characters long.
    const QString text = SocketErrors::systemText(10061);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.endsWith(u'.'));
    EXPECT_FALSE(text.back().isSpace());
    EXPECT_LE(text.size(), 255);
}

} // namespace
