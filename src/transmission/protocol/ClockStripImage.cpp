/*
 * Turns a moment into the clock strip image. dateText, weekText and timeText render the date, week
 * day and time in the area's numbered formats, and draw paints each text onto a black strip at its
 * element position, dot by dot, from the glyph bitmaps. Text is matched greedily against glyph
 * names of up to three characters, so a font that has a "Mon" glyph draws that name as one glyph.
 */
#include "transmission/protocol/ClockStripImage.h"

#include "common/AppError.h"

#include <QLocale>

#include <initializer_list>

namespace ClockStripImage {

namespace {

// The longest glyph name: the week-day names "Mon" ... "Sun".
constexpr int kLongestName = 3;

// Format is 1-based into patterns, so 0 or anything past the end gives an empty string, and draw
// then paints nothing for that element. The C locale keeps the digits and separators the same
// whatever the user's locale is.
QString formatted(std::initializer_list<const char *> patterns, int format, const auto &value)
{
    if (format < 1 || format > static_cast<int>(patterns.size()))
        return {};
    return QLocale::c().toString(value, QString::fromUtf8(*(patterns.begin() + (format - 1))));
}

// Draws text from its left edge at origin, taking the longest glyph name at each step.
void drawText(QImage &strip, const QString &text, QPoint origin, const TimeAreaGlyphs &glyphs, QRgb colour)
{
    int x = origin.x();
    for (qsizetype at = 0; at < text.size();) {
        const TimeAreaGlyphs::Glyph *glyph = nullptr;
        int length = kLongestName;
        // Tries the three-character slice first, then two, then one. For "Mon", a glyph named
        // "Mon" covers all three characters in one step; without it, "M" is looked up alone.
        while (length > 0 && !(glyph = glyphs.find(text.mid(at, length))))
            --length;
        if (!glyph)
            throw AppError(QStringLiteral("时间区域字模缺少字符:") + text.mid(at, 1));
        // Dots outside the strip are skipped one by one instead of dropping the whole glyph, so a
        // glyph near the right edge draws the part that fits.
        for (int row = 0; row < glyph->rows; ++row)
            for (int column = 0; column < glyph->width; ++column)
                if (glyph->lit(column, row) && strip.rect().contains(x + column, origin.y() + row))
                    strip.setPixel(x + column, origin.y() + row, colour);
        x += glyph->width;
        at += length;
    }
}

} // namespace

QString dateText(int format, const QDate &date)
{
    return formatted(
        {"yyyy年MM月dd日", "yy年MM月dd日", "MM/dd/yyyy", "yyyy/MM/dd", "yyyy-MM-dd", "yy.MM.dd", "MM月dd日"}, format,
        date);
}

QString weekText(int format, const QDate &date)
{
    static const char *const chinese[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    static const char *const english[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    if (!date.isValid())
        return {};
    // The validity check comes first because an invalid date has dayOfWeek 0, which would index
    // -1. A valid date gives 1 for Monday through 7 for Sunday, so day indexes both tables from 0.
    const int day = date.dayOfWeek() - 1;
    switch (format) {
    case 1:
        return QString::fromUtf8(chinese[day]);
    case 2:
        return QString::fromUtf8(english[day]);
    default:
        return {};
    }
}

QString timeText(int format, const QTime &time)
{
    return formatted({"HH时mm分ss秒", "HH时mm分", "HH:mm:ss", "HH:mm"}, format, time);
}

QImage draw(const ClockArea &area, const QDateTime &moment, const TimeAreaGlyphs &glyphs, QRgb colour)
{
    QImage strip(area.width, area.height, QImage::Format_RGB32);
    strip.fill(Qt::black);
    // Unlit dots are never written, so where element positions overlap, a later text adds its lit
    // dots over an earlier one without erasing it.
    drawText(strip, dateText(area.dateFormat, moment.date()), area.datePosition, glyphs, colour);
    drawText(strip, weekText(area.weekFormat, moment.date()), area.weekPosition, glyphs, colour);
    drawText(strip, timeText(area.timeFormat, moment.time()), area.timePosition, glyphs, colour);
    return strip;
}

} // namespace ClockStripImage
