#pragma once

#include "transmission/protocol/ClockArea.h"

// The screen every display is treated as: a 160 x 112 program page with a 16-row clock strip below
// it showing the date, the week day and the time.
namespace ProgramScreen {

inline constexpr int kPageWidth = 160;
inline constexpr int kPageHeight = 112;
inline constexpr int kStripHeight = 16;

// The clock strip every program packet carries, its elements placed with the LED font.
ClockArea clockArea();

} // namespace ProgramScreen
