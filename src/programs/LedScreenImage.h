#pragma once

#include <QImage>
#include <QString>

// A program's screen as the display lights it: the page read back from the display data sent for
// the program, and below it the clock strip.
struct LedScreenImage final
{
    // 160 x 128 pixels, each black, red, green or yellow.
    QImage frame;
    // Why the page is dark, when its display data could not be made.
    QString failure;
};
