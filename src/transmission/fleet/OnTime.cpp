#include "transmission/fleet/OnTime.h"

#include "common/AppError.h"
#include "transmission/sending/ScheduleString.h"

namespace {

bool insideSlot(const TimePair &slot, const QTime &time)
{
    if (slot.on <= slot.off)
        return slot.on <= time && time < slot.off;
    return time >= slot.on || time < slot.off;
}

} // namespace

bool InsideOnTime(const QString &schedule, const QTime &time)
{
    std::vector<TimePair> pairs;
    try {
        pairs = ScheduleTimePairs(schedule);
    } catch (const AppError &) {
        // An unreadable schedule cannot switch the display off: it counts as on, so that its
        // silence is reported rather than excused.
        return true;
    }
    if (pairs.empty())
        return true;
    return std::any_of(pairs.begin(), pairs.end(), [&time](const TimePair &slot) { return insideSlot(slot, time); });
}
