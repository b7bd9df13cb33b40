#pragma once

#include "transmission/protocol/TaskParameters.h"

#include <QFont>
#include <QString>

// Places the date, week and time elements of a clock strip: each centred vertically, the strip's
// spare width spread evenly between them.
namespace ClockStripLayout {

// The sample text of a format (date 1..7, week 1..2, time 1..4); empty for 0 or an unknown format.
QString dateSample(int format);
QString weekSample(int format);
QString timeSample(int format);

// Fills the element positions of the area, measuring the samples with the font (text height is the
// font's ascent).
void place(ClockArea &area, const QFont &font);
// A strip at x, y of width x height with the formats given, its elements placed with the font.
ClockArea area(const QFont &font, int x, int y, int width, int height, int dateFormat, int weekFormat, int timeFormat);

} // namespace ClockStripLayout
