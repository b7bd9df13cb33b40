#pragma once

#include "transmission/protocol/ClockArea.h"
#include "transmission/protocol/TimeAreaGlyphs.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// The clock strip as the controller lights it: the date, week and time of a moment in the area's
// formats, drawn from the glyphs of the time-area font at the element positions.
namespace ClockStripImage {

// The text of a moment in a format of the samples (date 5: "2024-03-05", week 1: "星期二",
// time 4: "14:07"); empty for format 0 or an unknown one.
QString dateText(int format, const QDate &date);
QString weekText(int format, const QDate &date);
QString timeText(int format, const QTime &time);

// width x height of the area, lit dots in colour on black; what falls outside is cut. Throws
// AppError when a text needs a character the glyphs lack.
QImage draw(const ClockArea &area, const QDateTime &moment, const TimeAreaGlyphs &glyphs, QRgb colour);

} // namespace ClockStripImage
