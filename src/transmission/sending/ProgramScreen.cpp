/*
 * Lays out the fixed clock strip below the program page with the 12-pixel cell font and three
 * fixed format codes for the date, the week day and the time.
 */
#include "transmission/sending/ProgramScreen.h"

#include "common/FontMapping.h"
#include "transmission/protocol/ClockStripLayout.h"

namespace ProgramScreen {

namespace {

// Matches the 12 glyph rows of the time-area font.
constexpr int kFontPixels = 12;
// "0000-00-00", "星期一", "00:00".
constexpr int kDateFormat = 5;
constexpr int kWeekFormat = 1;
constexpr int kTimeFormat = 4;

} // namespace

ClockArea clockArea()
{
    return ClockStripLayout::area(FontMapping::cellFont(kFontPixels), 0, kPageHeight, kPageWidth, kStripHeight,
                                  kDateFormat, kWeekFormat, kTimeFormat);
}

} // namespace ProgramScreen
