#include "displays/import/ScheduleText.h"

#include "displays/OnOffSchedule.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The time box's mask "!90:00-90:00": the first digit of each hour may be left out.
const QRegularExpression kSlot(QStringLiteral("^(\\d?\\d):(\\d\\d)-(\\d?\\d):(\\d\\d)$"));

QString twoDigits(const QString &digits)
{
    return digits.rightJustified(2, QLatin1Char('0'));
}

} // namespace

std::optional<QString> ScheduleText::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // One empty part after the last comma is the stored form's trailing comma.
    const qsizetype given = parts.size() - (parts.size() > 1 && parts.back().trimmed().isEmpty() ? 1 : 0);
    if (given > OnOffSchedule::kSlotCount)
        return std::nullopt;
    OnOffSchedule::Slots slotTexts;
    for (qsizetype i = 0; i < given; ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty())
            continue;
        const QRegularExpressionMatch slot = kSlot.match(part);
        if (!slot.hasMatch())
            return std::nullopt;
        slotTexts[i] = twoDigits(slot.captured(1)) + QLatin1Char(':') + slot.captured(2) + QLatin1Char('-')
            + twoDigits(slot.captured(3)) + QLatin1Char(':') + slot.captured(4);
    }
    return OnOffSchedule::build(slotTexts);
}
