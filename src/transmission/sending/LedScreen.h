#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

// A program's screen as the display lights it: the page read back from the display data the send
// threads send for the program, and below it the clock strip drawn from the time-area font.
struct LedScreenImage final
{
    // 160 x 128 pixels, each black, red, green or yellow.
    QImage frame;
    // Why the page is dark, when its display data could not be made.
    QString failure;
};

namespace LedScreen {

inline constexpr QRgb kStripColour = qRgb(255, 0, 0);

// The program's screen at a moment, through the send threads' own conversion of its page image.
LedScreenImage forProgram(int programId, const QDateTime &moment);
// The screen of a page not stored yet (the editor's) at a moment, through the conversion a stored
// page image takes.
LedScreenImage forPage(const QImage &page, const QDateTime &moment);
// The screen of the page's display data at a moment; a page of too few bytes stays dark.
QImage compose(const QByteArray &pageData, const QDateTime &moment);

} // namespace LedScreen
