/*
 * Turns a display's schedule string into on/off time pairs. Each of the three slots starts a fixed
 * width after the last, and its off time sits at a fixed offset inside it. A slot where either
 * time is the unused marker is skipped. Every other time is parsed as hh:mm, and a string too
 * short or a bad time raises AppError quoting the whole string.
 */
#include "transmission/sending/ScheduleString.h"

#include "common/AppError.h"

namespace {

constexpr int kSlots = 3;
// Slot s reads its on time at s*12 and its off time at s*12+6. Slot 2 reads at 24 and 30, and its
// last read ends at 35, so a string of 35 characters already passes the length checks.
constexpr int kSlotWidth = 12;
constexpr int kOffOffset = 6;
constexpr int kTimeWidth = 5;

QString timeText(const QString &schedule, int position)
{
    if (schedule.size() < position + kTimeWidth)
        throw AppError(QStringLiteral("定时开关时间表格式错误:") + schedule);
    return schedule.mid(position, kTimeWidth);
}

QTime timeOfDay(const QString &text, const QString &schedule)
{
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm"));
    if (!time.isValid())
        throw AppError(QStringLiteral("定时开关时间表格式错误:") + schedule);
    return time;
}

} // namespace

std::vector<TimePair> ScheduleTimePairs(const QString &schedule)
{
    const QString unused = QStringLiteral("99:99");
    std::vector<TimePair> pairs;
    for (int slot = 0; slot < kSlots; ++slot) {
        const QString on = timeText(schedule, slot * kSlotWidth);
        const QString off = timeText(schedule, slot * kSlotWidth + kOffOffset);
        // One marker is enough to drop the slot, so a half-filled slot gives no pair and its other
        // time is never parsed.
        if (on == unused || off == unused)
            continue;
        pairs.push_back({timeOfDay(on, schedule), timeOfDay(off, schedule)});
    }
    return pairs;
}
