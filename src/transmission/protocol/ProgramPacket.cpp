/*
 * Serializes a program into the controller's program packet. build writes the head, the play list,
 * the program number and the date and time period. Next come the optional clock strip and page
 * list blocks, each of which becomes a single 00 when it is off. Last, it patches the length at
 * bytes 2..5 and appends the body's byte sum and AA. Both areas begin with appendAreaHeader.
 */
#include "transmission/protocol/ProgramPacket.h"

#include "transmission/protocol/ByteWriter.h"
#include "transmission/protocol/CommandPackets.h"

namespace ProgramPacket {

namespace {

using ByteWriter::appendBcd;
using ByteWriter::appendBe16;
using ByteWriter::appendByte;

// Dates go out as year (last two digits), month and day, and times as hour, minute and second, one
// BCD byte each. The brightness and schedule packets, by contrast, put minute before hour.
void appendDate(QByteArray &out, const QDate &date)
{
    appendBcd(out, date.year() % 100);
    appendBcd(out, date.month());
    appendBcd(out, date.day());
}

void appendTime(QByteArray &out, const QTime &time)
{
    appendBcd(out, time.hour());
    appendBcd(out, time.minute());
    appendBcd(out, time.second());
}

void appendAreaHeader(QByteArray &out, int x, int y, int width, int height, int colour)
{
    appendByte(out, 0x01);
    // x and width go out in units of 8 dots, with the division cutting off any remainder, so x 20
    // is sent as 2. y and height stay in dots, and the colour byte is repeated four times.
    appendBe16(out, static_cast<unsigned>(x / 8));
    appendBe16(out, static_cast<unsigned>(y));
    appendBe16(out, static_cast<unsigned>(width / 8));
    appendBe16(out, static_cast<unsigned>(height));
    appendByte(out, 0x08);
    appendByte(out, 0x08);
    out.append(4, static_cast<char>(colour & 0xFF));
}

void appendClockStrip(QByteArray &out, const ClockArea &area, const QDateTime &now)
{
    appendAreaHeader(out, area.x, area.y, area.width, area.height, area.colour);
    // Six format and byte-count values come first, then the three x,y positions at one byte each,
    // so a coordinate above 255 keeps only its low byte. After them come the moment's date, its
    // week day 1..7 and its time.
    for (int value : {area.dateFormat, area.dateByte, area.weekFormat, area.weekByte, area.timeFormat, area.timeByte})
        appendByte(out, static_cast<unsigned>(value));
    for (const QPoint &position : {area.datePosition, area.weekPosition, area.timePosition}) {
        appendByte(out, static_cast<unsigned>(position.x()));
        appendByte(out, static_cast<unsigned>(position.y()));
    }
    appendDate(out, now.date());
    appendBcd(out, now.date().dayOfWeek());
    appendTime(out, now.time());
}

void appendPageList(QByteArray &out, const TaskParameters &parameters)
{
    const PageArea &area = parameters.pageArea();
    appendAreaHeader(out, area.x, area.y, area.width, area.height, area.colour);
    appendByte(out, static_cast<unsigned>(parameters.pageRecords().size()));
    for (const PageRecord &record : parameters.pageRecords()) {
        appendByte(out, static_cast<unsigned>(record.entryMode));
        appendByte(out, 0x01);
        appendByte(out, static_cast<unsigned>(record.step));
        appendByte(out, static_cast<unsigned>(record.stay));
        // The whole pageData block is written again after each record's four bytes, which is what
        // the reserve in build allows for. A record's programId is not written.
        out.append(parameters.pageData());
    }
}

} // namespace

QByteArray build(const TaskParameters &parameters, const QByteArray &playList, const QDateTime &now)
{
    QByteArray packet;
    packet.reserve(128 + playList.size()
                   + static_cast<qsizetype>(parameters.pageRecords().size()) * (4 + parameters.pageData().size()));
    appendByte(packet, 0x01);
    appendByte(packet, CommandPackets::kProgramCode);
    // These four placeholder bytes hold the length and are replaced once the body is complete.
    packet.append(4, '\0');
    // The play list's count byte is its byte length, cut to the low byte.
    appendByte(packet, static_cast<unsigned>(playList.size()));
    packet.append(playList);
    appendByte(packet, 0x01);
    appendByte(packet, static_cast<unsigned>(parameters.programNumber()));
    appendByte(packet, 0x00);
    appendDate(packet, parameters.start().date());
    appendDate(packet, parameters.end().date());
    appendByte(packet, 0x01);
    appendTime(packet, parameters.start().time());
    appendTime(packet, parameters.end().time());
    appendByte(packet, 0x00);
    if (parameters.clockAreaOn())
        appendClockStrip(packet, parameters.clockArea(), now);
    else
        appendByte(packet, 0x00);
    appendByte(packet, 0x00);
    // The page list is written only when it is on and has at least one record; otherwise a single
    // 00 takes its place.
    if (parameters.pageListOn() && !parameters.pageRecords().empty())
        appendPageList(packet, parameters);
    else
        appendByte(packet, 0x00);

    // The length counts from byte 6 through the last body byte, so a body ending at index 105 gets
    // length 100. The sum covers the same bytes, each read unsigned, and goes out as a big-endian
    // 32-bit value before AA.
    const int last = static_cast<int>(packet.size()) - 1;
    QByteArray length;
    ByteWriter::appendBe32(length, static_cast<std::uint32_t>(last - 5));
    packet.replace(2, 4, length);
    std::uint32_t sum = 0;
    for (int i = 6; i <= last; ++i)
        sum += static_cast<std::uint8_t>(packet.at(i));
    ByteWriter::appendBe32(packet, sum);
    appendByte(packet, 0xAA);
    return packet;
}

} // namespace ProgramPacket
