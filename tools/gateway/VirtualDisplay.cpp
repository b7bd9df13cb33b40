/*
 * Applies command packets to one virtual display's JSON state. apply checks the framing shared by
 * all packets, dispatches on the code in the second byte, and each case checks its size before
 * writing fields. List and program packets go to applyList and applyProgram, which parse from
 * offset 2 with a PacketReader and write nothing until every check has passed, so a rejected
 * packet changes no state. toJson merges the state with the display number and the programs, which
 * are keyed by the program number as decimal text.
 */
#include "VirtualDisplay.h"

#include "PacketReader.h"

#include "programs/DisplayDataImage.h"
#include "transmission/protocol/CommandPackets.h"
#include "transmission/protocol/TimeAreaFont.h"

#include <QJsonArray>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Three BCD bytes, year then month then day; the century is always written as "20".
QString readDate(PacketReader &reader)
{
    const int year = reader.bcd();
    const int month = reader.bcd();
    const int day = reader.bcd();
    return QStringLiteral("20%1-%2-%3").arg(twoDigits(year), twoDigits(month), twoDigits(day));
}

QString readTime(PacketReader &reader)
{
    const int hour = reader.bcd();
    const int minute = reader.bcd();
    const int second = reader.bcd();
    return QStringLiteral("%1:%2:%3").arg(twoDigits(hour), twoDigits(minute), twoDigits(second));
}

struct Area
{
    unsigned x = 0;
    unsigned y = 0;
    unsigned width = 0;
    unsigned height = 0;
};

// x and width arrive in units of 8 pixels, y and height in pixels, so a width word of 16 gives 128
// pixels; six trailing header bytes are skipped unread.
Area readAreaHeader(PacketReader &reader)
{
    Area area;
    area.x = reader.be16() * 8;
    area.y = reader.be16();
    area.width = reader.be16() * 8;
    area.height = reader.be16();
    reader.bytes(6);
    return area;
}

QJsonObject areaJson(const Area &area)
{
    return {{QStringLiteral("x"), int(area.x)},
            {QStringLiteral("y"), int(area.y)},
            {QStringLiteral("width"), int(area.width)},
            {QStringLiteral("height"), int(area.height)}};
}

// True only for the exact packet size with 0xAA as the last byte.
bool endsWell(const QByteArray &packet, int size)
{
    return packet.size() == size && static_cast<unsigned char>(packet.back()) == 0xAA;
}

} // namespace

bool VirtualDisplay::apply(const QByteArray &packet)
{
    // Every packet starts with 1 and ends with 0xAA; at least three bytes are needed for the
    // start, the code and the end.
    if (packet.size() < 3 || packet.at(0) != 1 || static_cast<unsigned char>(packet.back()) != 0xAA)
        return false;
    const int code = static_cast<unsigned char>(packet.at(1));
    PacketReader reader(packet, 2);
    bool applied = true;
    switch (code) {
    case CommandPackets::kPowerCode:
        applied = endsWell(packet, 6);
        if (applied)
            m_state[QStringLiteral("power")] = packet.at(3) != 0 ? QStringLiteral("on") : QStringLiteral("off");
        break;
    case CommandPackets::kResetCode:
        // A missing "resets" converts to 0, so the first reset stores 1; no size check applies to
        // this code or to the firmware upgrade.
        m_state[QStringLiteral("resets")] = m_state.value(QStringLiteral("resets")).toInt() + 1;
        break;
    case CommandPackets::kFirmwareUpgradeCode:
        m_state[QStringLiteral("firmwareUpgradeRequested")] = true;
        break;
    case CommandPackets::kLoadParamsCode:
        applied = endsWell(packet, 17);
        if (applied) {
            // Width is read in its own statement so it is surely taken before height.
            const int width = static_cast<int>(reader.be16());
            m_state[QStringLiteral("loadParams")] =
                QJsonObject{{QStringLiteral("width"), width}, {QStringLiteral("height"), int(reader.be16())}};
        }
        break;
    case CommandPackets::kTimeSyncCode:
        applied = endsWell(packet, 11);
        if (applied) {
            const QString date = readDate(reader);
            const int weekDay = reader.bcd();
            m_state[QStringLiteral("clock")] = date + QLatin1Char(' ') + readTime(reader);
            m_state[QStringLiteral("weekDay")] = weekDay;
        }
        break;
    case CommandPackets::kBrightnessCode:
        applied = endsWell(packet, 19);
        if (applied)
            m_state[QStringLiteral("brightness")] = static_cast<unsigned char>(packet.at(4));
        break;
    case CommandPackets::kScheduleCode: {
        // Byte 2 is the pair count; with at most 3 pairs of 4 bytes each, every read stays inside
        // the fixed 17-byte packet.
        applied = endsWell(packet, 17) && static_cast<unsigned char>(packet.at(2)) <= 3;
        if (!applied)
            break;
        QJsonArray pairs;
        const unsigned count = reader.byte();
        for (unsigned i = 0; i < count; ++i) {
            const int onMinute = reader.bcd();
            const int onHour = reader.bcd();
            const int offMinute = reader.bcd();
            const int offHour = reader.bcd();
            // Minute precedes hour on the wire: bytes 0x30 0x07 0x00 0x22 give "07:30-22:00".
            pairs.append(QStringLiteral("%1:%2-%3:%4")
                             .arg(twoDigits(onHour), twoDigits(onMinute), twoDigits(offHour), twoDigits(offMinute)));
        }
        m_state[QStringLiteral("schedule")] = pairs;
        break;
    }
    case CommandPackets::kPlayListCode:
        applied = applyList(packet, m_state, QStringLiteral("playList"));
        break;
    case CommandPackets::kDeleteCode: {
        // The deleted numbers are parsed into a scratch object, each removes the program stored
        // under the same decimal text, and the list is kept as "deleted".
        QJsonObject deleted;
        applied = applyList(packet, deleted, QStringLiteral("list"));
        if (applied) {
            for (const QJsonValue &entry : deleted.value(QStringLiteral("list")).toArray())
                m_programs.remove(QString::number(entry.toInt()));
            m_state[QStringLiteral("deleted")] = deleted.value(QStringLiteral("list"));
        }
        break;
    }
    case CommandPackets::kTimeAreaFontCode:
        // Only the size is checked for this packet; byte 6 is stored as the glyph count.
        applied = packet.size() == TimeAreaFont::kPacketSize;
        if (applied)
            m_state[QStringLiteral("timeAreaFontGlyphs")] = static_cast<unsigned char>(packet.at(6));
        break;
    case CommandPackets::kProgramCode:
        applied = applyProgram(packet);
        break;
    default:
        applied = false;
    }
    // lastCommand is updated only for packets that were applied.
    if (applied)
        m_state[QStringLiteral("lastCommand")] = code;
    return applied;
}

// Layout: start and code, a skipped 4-byte field, a count byte, the entries, then two trailing
// bytes, so the size must be count + 9; three entries need 12 bytes. A count beyond the packet
// makes the reader fail.
bool VirtualDisplay::applyList(const QByteArray &packet, QJsonObject &target, const QString &key)
{
    PacketReader reader(packet, 2);
    reader.be32();
    const int count = static_cast<int>(reader.byte());
    const QByteArray entries = reader.bytes(count);
    if (!reader.ok() || packet.size() != count + 9)
        return false;
    QJsonArray list;
    for (char entry : entries)
        list.append(static_cast<unsigned char>(entry));
    target[key] = list;
    return true;
}

// The be32 at offset 2 must equal the number of bytes from index 6 to the last byte before the
// checksum, so bytes 6 to 40 need 35. The be32 checksum after them must equal their sum, and
// exactly one 0xAA must follow.
bool VirtualDisplay::applyProgram(const QByteArray &packet)
{
    PacketReader reader(packet, 2);
    const std::uint32_t length = reader.be32();
    const int entries = static_cast<int>(reader.byte());
    QJsonArray playList;
    for (char entry : reader.bytes(entries))
        playList.append(static_cast<unsigned char>(entry));
    reader.byte();
    const int programNumber = static_cast<int>(reader.byte());
    reader.byte();
    QJsonObject program;
    program[QStringLiteral("startDate")] = readDate(reader);
    program[QStringLiteral("endDate")] = readDate(reader);
    reader.byte();
    program[QStringLiteral("startTime")] = readTime(reader);
    program[QStringLiteral("endTime")] = readTime(reader);
    // Zero markers must follow the times and the clock strip; otherwise the packet is rejected.
    if (reader.byte() != 0)
        return false;
    if (reader.byte() == 1) {
        QJsonObject clock = areaJson(readAreaHeader(reader));
        clock[QStringLiteral("formats")] = QString::fromLatin1(reader.bytes(6).toHex(' '));
        clock[QStringLiteral("positions")] = QString::fromLatin1(reader.bytes(6).toHex(' '));
        // The three fields follow each other in the packet, so each is read in a statement of its own:
        // the operands of one expression may be evaluated in any order.
        const QString date = readDate(reader);
        const int weekDay = reader.bcd();
        const QString time = readTime(reader);
        clock[QStringLiteral("sentAt")] = date + QLatin1Char(' ') + QString::number(weekDay) + QLatin1Char(' ') + time;
        program[QStringLiteral("clockStrip")] = clock;
    }
    if (reader.byte() != 0)
        return false;
    QImage page;
    if (reader.byte() == 1) {
        const Area area = readAreaHeader(reader);
        const int records = static_cast<int>(reader.byte());
        // Bytes per record: width 128 and height 16 give 32 * 16 = 512. When that exceeds the
        // whole packet, -1 makes bytes() fail, the loop stops and the final ok() check rejects the
        // packet; it also keeps the int cast in range.
        const qint64 wanted = qint64(area.width) / 4 * area.height;
        const int dataSize = wanted > packet.size() ? -1 : static_cast<int>(wanted);
        QJsonArray recordList;
        for (int i = 0; i < records && reader.ok(); ++i) {
            const int entryMode = static_cast<int>(reader.byte());
            reader.byte();
            const int step = static_cast<int>(reader.byte());
            const int stay = static_cast<int>(reader.byte());
            const QByteArray data = reader.bytes(dataSize);
            recordList.append(QJsonObject{{QStringLiteral("entryMode"), entryMode},
                                          {QStringLiteral("step"), step},
                                          {QStringLiteral("stay"), stay}});
            // Only the first record becomes the page image; later records are read past and
            // listed.
            if (i == 0)
                page = DisplayDataImage::decode(data, static_cast<int>(area.width), static_cast<int>(area.height));
        }
        program[QStringLiteral("pageArea")] = areaJson(area);
        program[QStringLiteral("pageRecords")] = recordList;
    }
    // Index of the last byte covered by the length and the checksum.
    const int last = reader.offset() - 1;
    const std::uint32_t sum = reader.be32();
    if (!reader.ok() || reader.byte() != 0xAA || !reader.atEnd() || length != std::uint32_t(last - 5))
        return false;
    std::uint32_t expected = 0;
    // The sum wraps modulo 2^32, as a std::uint32_t must.
    for (int i = 6; i <= last; ++i)
        expected += static_cast<unsigned char>(packet.at(i));
    if (expected != sum)
        return false;
    m_state[QStringLiteral("playList")] = playList;
    m_programs[QString::number(programNumber)] = program;
    m_state[QStringLiteral("currentProgram")] = programNumber;
    // A program without a page keeps the page of an earlier program.
    if (!page.isNull())
        m_page = page;
    return true;
}

// Transactions are appended in the order recorded, repeats included.
void VirtualDisplay::recordTransaction(quint16 transaction)
{
    QJsonArray received = m_state.value(QStringLiteral("received")).toArray();
    received.append(transaction);
    m_state[QStringLiteral("received")] = received;
}

// "number" and "programs" are set last and override any state keys of the same name.
QJsonObject VirtualDisplay::toJson() const
{
    QJsonObject json = m_state;
    json[QStringLiteral("number")] = m_number;
    json[QStringLiteral("programs")] = m_programs;
    return json;
}
