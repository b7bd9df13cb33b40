#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The time-area font packet: the 35 glyphs (digits and signs, Chinese date words, week-day names) the
// controller draws its clock strip with, as 12-row bitmaps with 0 bits lit.
namespace TimeAreaFont {

inline constexpr int kPacketSize = 870;
inline constexpr int kGlyphRows = 12;

// One glyph record: width, bytes per row, rows, then the rows.
QByteArray glyphRecord(const QString &text, int width);
// The whole packet; drawn once, then kept.
const QByteArray &packet();
// The characters the glyphs stand for, in the order of their records ("0" ... "六", "Mon" ... "Sun").
QStringList glyphTexts();

} // namespace TimeAreaFont
