/*
 * Turns each named period into an inclusive range of days around a given day, with weeks running
 * Sunday to Saturday. The one-argument range takes that day from Clock::today().
 */
#include "browsers/sendlog/SendLogPeriods.h"

#include "common/Clock.h"

namespace {

// Wednesday is 3, so its week starts three days back; Sunday is 7, and 7 % 7 = 0 keeps it as the
// start of its own week.
DateRange weekOf(const QDate &day)
{
    // dayOfWeek() counts Monday 1 to Sunday 7; our weeks start on Sunday.
    const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
    return {sunday, sunday.addDays(6)};
}

DateRange monthOf(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addDays(first.daysInMonth() - 1)};
}

DateRange yearOf(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

} // namespace

namespace SendLogPeriods {

const QStringList &captions()
{
    static const QStringList texts{
        QStringLiteral("今日"), QStringLiteral("昨日"), QStringLiteral("本周"), QStringLiteral("上周"),
        QStringLiteral("本月"), QStringLiteral("上月"), QStringLiteral("本年"), QStringLiteral("上年"),
    };
    return texts;
}

DateRange range(Period period, const QDate &today)
{
    switch (period) {
    case Period::Today:
        return {today, today};
    case Period::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case Period::ThisWeek:
        return weekOf(today);
    case Period::LastWeek:
        return weekOf(today.addDays(-7));
    case Period::ThisMonth:
        return monthOf(today);
    case Period::LastMonth:
        // The day before the first of this month always lies in the previous month, and January
        // steps back into December of the previous year.
        return monthOf(QDate(today.year(), today.month(), 1).addDays(-1));
    case Period::ThisYear:
        return yearOf(today.year());
    case Period::LastYear:
        return yearOf(today.year() - 1);
    }
    // Reached only for a value outside the enumerators, which falls back to today.
    return {today, today};
}

DateRange range(Period period)
{
    return range(period, Clock::today());
}

} // namespace SendLogPeriods
