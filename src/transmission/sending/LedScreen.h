#pragma once

#include "programs/LedScreenImage.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>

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
