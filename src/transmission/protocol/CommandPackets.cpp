/*
 * Builds the byte packets for the controller's fixed-layout commands. The parameterless commands
 * are literal byte strings. The rest begin through start with 01 and the code, append BCD or
 * big-endian fields through ByteWriter and close with withEnd's AA. The play-list and delete
 * packets share listPacket and differ only in the extra counted by the length field.
 */
#include "transmission/protocol/CommandPackets.h"

#include "transmission/protocol/ByteWriter.h"
#include "transmission/protocol/TaskParameters.h"

namespace CommandPackets {

namespace {

using ByteWriter::appendBcd;
using ByteWriter::appendByte;

QByteArray start(int code)
{
    QByteArray packet;
    appendByte(packet, 0x01);
    appendByte(packet, static_cast<unsigned>(code));
    return packet;
}

QByteArray withEnd(QByteArray packet)
{
    appendByte(packet, 0xAA);
    return packet;
}

// A list packet: its length field counts the list and the two bytes behind it, plus an extra.
QByteArray listPacket(int code, const QByteArray &entries, int lengthExtra)
{
    QByteArray packet = start(code);
    // For 6 entry bytes, the length field is 8 in a play list and 9 in a delete packet. The count
    // byte is the entry byte count cut to its low byte.
    ByteWriter::appendBe32(packet, static_cast<std::uint32_t>(entries.size() + 2 + lengthExtra));
    appendByte(packet, static_cast<unsigned>(entries.size()));
    packet.append(entries);
    appendByte(packet, 0x00);
    return withEnd(packet);
}

} // namespace

QByteArray powerOn()
{
    return QByteArray::fromHex("01F800FF00AA");
}

QByteArray powerOff()
{
    return QByteArray::fromHex("01F8000000AA");
}

QByteArray reset()
{
    return QByteArray::fromHex("01F0AA");
}

QByteArray firmwareUpgrade()
{
    return QByteArray::fromHex("01DFA0A1A2AA");
}

QByteArray loadParams(int width, int height)
{
    QByteArray packet = start(kLoadParamsCode);
    ByteWriter::appendBe16(packet, static_cast<unsigned>(width));
    ByteWriter::appendBe16(packet, static_cast<unsigned>(height));
    packet.append(QByteArray::fromHex("020000002040"
                                      "0C000000"));
    return withEnd(packet);
}

QByteArray timeSync(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    QByteArray packet = start(kTimeSyncCode);
    // Only the year's last two digits go out, and they are left out of the sum. For Tuesday
    // 2024-03-05 14:07:09, the summed BCD bytes are 03+05+02+14+07+09 in hex, which is 0x2E, and
    // appendByte keeps only the low byte of the sum.
    appendBcd(packet, date.year() % 100);
    const int checked[] = {date.month(), date.day(), date.dayOfWeek(), time.hour(), time.minute(), time.second()};
    unsigned sum = 0;
    for (int value : checked) {
        appendBcd(packet, value);
        sum += ByteWriter::bcd(value);
    }
    appendByte(packet, sum);
    return withEnd(packet);
}

QByteArray brightness(int firstArgument, int level, const std::array<BrightnessStep, 4> &steps)
{
    QByteArray packet = start(kBrightnessCode);
    appendByte(packet, 0x00);
    appendByte(packet, static_cast<unsigned>(firstArgument));
    appendByte(packet, static_cast<unsigned>(level));
    for (const BrightnessStep &step : steps) {
        // Each of the four steps takes three bytes: minute and then hour in BCD, followed by the
        // level. An unused step is FF FF FF, so the packet is always 19 bytes.
        if (step.level < 0 || step.level > 15) {
            packet.append(3, static_cast<char>(0xFF));
            continue;
        }
        appendBcd(packet, step.at.minute());
        appendBcd(packet, step.at.hour());
        appendByte(packet, static_cast<unsigned>(step.level));
    }
    appendByte(packet, 0x00);
    return withEnd(packet);
}

QByteArray schedule(const std::vector<TimePair> &pairs)
{
    QByteArray packet = start(kScheduleCode);
    appendByte(packet, static_cast<unsigned>(pairs.size()));
    for (const TimePair &pair : pairs) {
        appendBcd(packet, pair.on.minute());
        appendBcd(packet, pair.on.hour());
        appendBcd(packet, pair.off.minute());
        appendBcd(packet, pair.off.hour());
    }
    // Slots after the given pairs, up to kMaxTimePairs, are each filled with FF FF FF FF. As with
    // the brightness steps, each pair is written minute before hour.
    for (std::size_t unused = pairs.size(); unused < TaskParameters::kMaxTimePairs; ++unused)
        packet.append(4, static_cast<char>(0xFF));
    appendByte(packet, 0x00);
    return withEnd(packet);
}

QByteArray playList(const QByteArray &entries)
{
    return listPacket(kPlayListCode, entries, 0);
}

QByteArray deletePrograms(const QByteArray &entries)
{
    return listPacket(kDeleteCode, entries, 1);
}

} // namespace CommandPackets
