/*
 * Builds the time-area font packet by drawing each text of three fixed glyph sets into a 12-row
 * bitmap with the cell font; the zero is the one exception and comes from a stored record.
 * buildPacket walks the sets in order and appends one record per text. It then inserts the glyph
 * count after the six-byte header and adds a two-byte trailer. glyphTexts walks the same sets in
 * the same order, which is how a reader pairs records with texts. packet() builds once and keeps
 * the result.
 */
#include "transmission/protocol/TimeAreaFont.h"

#include "common/FontMapping.h"
#include "transmission/protocol/ByteWriter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace TimeAreaFont {

namespace {

// The texts of one set share a cell width in pixels, which decides the bytes per row of their
// records.
struct GlyphSet
{
    std::initializer_list<const char *> texts;
    int width;
};

// Set order is record order: 14 signs at width 6, 14 date words at width 12 and 7 week-day names
// at width 18, giving 35 records in all.
const GlyphSet kGlyphSets[] = {
    {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "/", "-", ":", "."}, 6},
    {{"年", "月", "日", "星", "期", "时", "分", "秒", "一", "二", "三", "四", "五", "六"}, 12},
    {{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}, 18},
};

// The controller's own zero: the face's zero is slashed, which reads badly at this size.
const QByteArray &zeroRecord()
{
    static const QByteArray record = QByteArray::fromHex("06010CFFFF8F777777777777"
                                                         "8FFFFF");
    return record;
}

// Renders black text on white and packs each row from the left. Every byte starts at 0xFF and the
// bit of each dark pixel is cleared, so lit dots are 0 bits and the padding past the width stays
// 1.
QByteArray drawnRecord(const QString &text, int width)
{
    const QFont font = FontMapping::cellFont(kGlyphRows);
    QImage image(width, kGlyphRows, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // One row above the baseline of the face keeps the digits in rows 2..10, where the zero sits.
    painter.drawText(0, QFontMetrics(font).ascent() - 1, text);
    painter.end();

    // Rounds up: widths 6, 12 and 18 give 1, 2 and 3 bytes per row, so with the three-byte head
    // the records are 15, 27 and 39 bytes long.
    const int bytesPerRow = (width + 7) / 8;
    QByteArray record;
    ByteWriter::appendByte(record, static_cast<unsigned>(width));
    ByteWriter::appendByte(record, static_cast<unsigned>(bytesPerRow));
    ByteWriter::appendByte(record, kGlyphRows);
    for (int y = 0; y < kGlyphRows; ++y) {
        for (int byteIndex = 0; byteIndex < bytesPerRow; ++byteIndex) {
            unsigned bits = 0xFF;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = byteIndex * 8 + bit;
                // Pixels with a gray value below 128 count as ink; anti-aliased edges lighter than
                // that stay unlit.
                if (x < width && qGray(image.pixel(x, y)) < 128)
                    bits &= ~(0x80u >> bit);
            }
            ByteWriter::appendByte(record, bits);
        }
    }
    return record;
}

QByteArray buildPacket()
{
    QByteArray packet = QByteArray::fromHex("01FC0000035D");
    int glyphs = 0;
    for (const GlyphSet &set : kGlyphSets) {
        for (const char *text : set.texts) {
            packet.append(glyphRecord(QString::fromUtf8(text), set.width));
            ++glyphs;
        }
    }
    // The count is known only after the loop. At index 6 it sits between the header and the first
    // record, where TimeAreaGlyphs reads it, and 35 fits in one byte.
    packet.insert(6, static_cast<char>(glyphs));
    packet.append(QByteArray::fromHex("00AA"));
    return packet;
}

} // namespace

QByteArray glyphRecord(const QString &text, int width)
{
    // Only the exact text "0" takes the stored record; every other text is drawn.
    if (text == QLatin1String("0"))
        return zeroRecord();
    return drawnRecord(text, width);
}

const QByteArray &packet()
{
    // A function-local static is initialized once, on the first call, even when several threads
    // call at once; later calls return the same bytes.
    static const QByteArray built = buildPacket();
    return built;
}

QStringList glyphTexts()
{
    QStringList texts;
    for (const GlyphSet &set : kGlyphSets)
        for (const char *text : set.texts)
            texts.append(QString::fromUtf8(text));
    return texts;
}

} // namespace TimeAreaFont
