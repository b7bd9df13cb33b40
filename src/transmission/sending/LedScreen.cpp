/*
 * Composes a preview of a display's screen at a given moment. Page display data, converted either
 * from a stored program or from an editor image, is decoded into the 160 x 112 page, and the clock
 * strip for the moment is drawn over the 16 rows below it, giving a 160 x 128 frame. A conversion
 * failure travels with the image rather than stopping it.
 */
#include "transmission/sending/LedScreen.h"

#include "programs/DisplayDataConverter.h"
#include "programs/DisplayDataImage.h"
#include "programs/PageImageWriter.h"
#include "transmission/protocol/ClockStripImage.h"
#include "transmission/protocol/TimeAreaFont.h"
#include "transmission/sending/ProgramScreen.h"

#include <QPainter>

namespace LedScreen {

LedScreenImage forProgram(int programId, const QDateTime &moment)
{
    const DisplayData data =
        DisplayDataConverter::onSendThread(programId, ProgramScreen::kPageWidth, ProgramScreen::kPageHeight);
    // Only the first count bytes of the converted buffer are page data.
    return {compose(data.bytes.left(data.count), moment), data.failure};
}

LedScreenImage forPage(const QImage &page, const QDateTime &moment)
{
    const DisplayData data = DisplayDataConverter::convert(PageImageWriter::encode(page), ProgramScreen::kPageWidth,
                                                           ProgramScreen::kPageHeight);
    return {compose(data.bytes.left(data.count), moment), data.failure};
}

QImage compose(const QByteArray &pageData, const QDateTime &moment)
{
    // The font packet is parsed once, on the first compose, so a malformed packet throws from
    // here.
    static const TimeAreaGlyphs glyphs(TimeAreaFont::packet());
    const ClockArea strip = ProgramScreen::clockArea();
    QImage frame(ProgramScreen::kPageWidth, ProgramScreen::kPageHeight + ProgramScreen::kStripHeight,
                 QImage::Format_RGB32);
    // Black is the unlit background and stays wherever nothing is drawn.
    frame.fill(Qt::black);
    QPainter painter(&frame);
    const QImage page = DisplayDataImage::decode(pageData, ProgramScreen::kPageWidth, ProgramScreen::kPageHeight);
    if (!page.isNull())
        painter.drawImage(0, 0, page);
    // The strip goes at the clock area's own x and y and is drawn in kStripColour.
    painter.drawImage(strip.x, strip.y, ClockStripImage::draw(strip, moment, glyphs, kStripColour));
    painter.end();
    return frame;
}

} // namespace LedScreen
