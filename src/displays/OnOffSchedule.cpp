/*
 * Converts between the three slot texts the editor shows and the stored schedule string. build
 * fills blank slots with their defaults and ends each slot with a comma. slotsOf cuts a stored
 * string back into fixed-width pieces.
 */
#include "displays/OnOffSchedule.h"

#include <algorithm>

QString OnOffSchedule::defaultSlot(int index)
{
    static const Slots defaults{QStringLiteral("07:00-09:30"), QStringLiteral("16:30-19:00"),
                                QStringLiteral("99:99-99:99")};
    // at() requires an index from 0 to 2.
    return defaults.at(index);
}

bool OnOffSchedule::isBlank(const QString &slotText)
{
    // A slot counts as blank when it holds no digit, e.g. "  :  -  :  ".
    return std::none_of(slotText.begin(), slotText.end(), [](QChar c) { return c.isDigit(); });
}

OnOffSchedule::Slots OnOffSchedule::withDefaults(const Slots &slotTexts)
{
    Slots filled;
    for (int i = 0; i < kSlotCount; ++i)
        filled[i] = isBlank(slotTexts[i]) ? defaultSlot(i) : slotTexts[i];
    return filled;
}

QString OnOffSchedule::build(const Slots &slotTexts)
{
    QString schedule;
    // slot is a copy, so replace() leaves the filled array unchanged; " 7:00- 9:30" is stored as
    // "07:00-09:30,".
    for (QString slot : withDefaults(slotTexts))
        schedule += slot.replace(QLatin1Char(' '), QLatin1Char('0')) + QLatin1Char(',');
    return schedule;
}

OnOffSchedule::Slots OnOffSchedule::slotsOf(const QString &schedule)
{
    Slots slotTexts;
    for (int i = 0; i < kSlotCount; ++i)
        slotTexts[i] = schedule.mid(i * (kSlotLength + 1), kSlotLength);
    return slotTexts;
}
