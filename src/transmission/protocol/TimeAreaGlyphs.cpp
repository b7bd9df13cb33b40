/*
 * Parses a time-area font packet back into glyphs keyed by their texts, pairing the n-th record
 * with the n-th entry of TimeAreaFont::glyphTexts. Any count or size that does not add up throws,
 * so a constructed object holds a glyph for every listed text.
 */
#include "transmission/protocol/TimeAreaGlyphs.h"

#include "common/AppError.h"
#include "transmission/protocol/TimeAreaFont.h"

namespace {

constexpr int kCountOffset = 6;
constexpr int kFirstRecord = 7;
constexpr int kTrailerSize = 2;

AppError malformed()
{
    return AppError(QStringLiteral("时间区域字模数据无效"));
}

} // namespace

bool TimeAreaGlyphs::Glyph::lit(int x, int y) const
{
    // Rows are bytesPerRow bytes each, with the most significant bit leftmost: with 2 bytes per
    // row, (9, 2) reads byte 5 under mask 0x40.
    const unsigned byte = static_cast<unsigned char>(bits.at(y * bytesPerRow + x / 8));
    return (byte & (0x80u >> (x % 8))) == 0;
}

TimeAreaGlyphs::TimeAreaGlyphs(const QByteArray &packet)
{
    const QStringList texts = TimeAreaFont::glyphTexts();
    // The count byte must equal the number of texts, 35, so a packet built from a different glyph
    // list is refused before any record is read.
    if (packet.size() < kFirstRecord + kTrailerSize
        || static_cast<unsigned char>(packet.at(kCountOffset)) != texts.size())
        throw malformed();
    const qsizetype end = packet.size() - kTrailerSize;
    qsizetype offset = kFirstRecord;
    for (const QString &text : texts) {
        if (offset + 3 > end)
            throw malformed();
        Glyph glyph;
        glyph.width = static_cast<unsigned char>(packet.at(offset));
        glyph.bytesPerRow = static_cast<unsigned char>(packet.at(offset + 1));
        glyph.rows = static_cast<unsigned char>(packet.at(offset + 2));
        const qsizetype size = qsizetype(glyph.bytesPerRow) * glyph.rows;
        // A width wider than the row bytes, or a record running into the two trailer bytes, is
        // refused.
        if (glyph.width > glyph.bytesPerRow * 8 || offset + 3 + size > end)
            throw malformed();
        glyph.bits = packet.mid(offset + 3, size);
        m_glyphs.insert(text, glyph);
        offset += 3 + size;
    }
    // The records must end exactly where the trailer starts; leftover bytes throw too.
    if (offset != end)
        throw malformed();
}

const TimeAreaGlyphs::Glyph *TimeAreaGlyphs::find(const QString &text) const
{
    const auto found = m_glyphs.constFind(text);
    // m_glyphs changes only in the constructor, so the returned pointer stays valid as long as
    // this object.
    return found == m_glyphs.constEnd() ? nullptr : &found.value();
}
