/*
 * Works out where the date, week and time elements sit inside a clock strip by measuring each
 * format's sample text with a font. place resets each position, centres every present element
 * vertically by the font's ascent and spreads the spare width evenly. area fills a ClockArea from
 * its arguments and then calls place.
 */
#include "transmission/protocol/ClockStripLayout.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>

namespace ClockStripLayout {

namespace {

QString sample(const std::initializer_list<const char *> &samples, int format)
{
    if (format < 1 || format > static_cast<int>(samples.size()))
        return {};
    return QString::fromUtf8(*(samples.begin() + (format - 1)));
}

struct Element
{
    QString text;
    QPoint *position;
    int width = 0;
};

} // namespace

QString dateSample(int format)
{
    return sample({"0000年00月00日", "00年00月00日", "00/00/0000", "0000/00/00", "0000-00-00", "00.00.00", "00月00日"},
                  format);
}

QString weekSample(int format)
{
    return sample({"星期一", "Mon"}, format);
}

QString timeSample(int format)
{
    return sample({"00时00分00秒", "00时00分", "00:00:00", "00:00"}, format);
}

void place(ClockArea &area, const QFont &font)
{
    const QFontMetrics metrics(font);
    // Each element points at its own position field in the area, so the loops below write their
    // results straight into the area.
    std::array<Element, 3> elements = {{{dateSample(area.dateFormat), &area.datePosition},
                                        {weekSample(area.weekFormat), &area.weekPosition},
                                        {timeSample(area.timeFormat), &area.timePosition}}};
    int total = 0;
    int present = 0;
    for (Element &element : elements) {
        *element.position = QPoint(0, 0);
        if (element.text.isEmpty())
            continue;
        element.width = metrics.horizontalAdvance(element.text);
        // A strip height of 16 with an ascent of 12 gives y = 2. A font taller than the strip
        // clamps y to 0.
        element.position->setY(std::max(0, (area.height - metrics.ascent()) / 2));
        total += element.width;
        ++present;
    }
    if (present == 0)
        return;
    // For width 128 and elements 40 and 24 wide, the gap is (128 - 64) / 2 = 32 and x starts at
    // 15. The first element lands at 16 and the second at 16 + 40 + 32 + 1 = 89. When the texts
    // fill or exceed the strip, the gap is 0.
    const int gap = total < area.width ? (area.width - total) / present : 0;
    int x = gap / 2 - 1;
    for (Element &element : elements) {
        if (element.text.isEmpty())
            continue;
        element.position->setX(x + 1);
        x = element.position->x() + element.width + gap;
    }
}

ClockArea area(const QFont &font, int x, int y, int width, int height, int dateFormat, int weekFormat, int timeFormat)
{
    ClockArea strip;
    strip.x = x;
    strip.y = y;
    strip.width = width;
    strip.height = height;
    strip.dateFormat = dateFormat;
    strip.weekFormat = weekFormat;
    strip.timeFormat = timeFormat;
    place(strip, font);
    return strip;
}

} // namespace ClockStripLayout
