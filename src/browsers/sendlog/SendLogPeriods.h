#pragma once

#include "browsers/sendlog/DateRange.h"

#include <QStringList>

// The date choices of the send log: calendar days, weeks from Sunday to Saturday, months and years
// around a given day.
namespace SendLogPeriods {

enum class Period { Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, LastYear };

// The choices' captions in the order of Period.
const QStringList &captions();
DateRange range(Period period, const QDate &today);
// The range around Clock::today().
DateRange range(Period period);

} // namespace SendLogPeriods
