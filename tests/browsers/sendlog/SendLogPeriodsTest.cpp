/*
 * Tests how a period choice becomes an inclusive range of calendar days around a given today. It
 * also covers the variant that takes today from the clock, the caption list, which needs one entry
 * per choice, and the check on typed date fields. The period cases cover year ends,
 * Sunday-to-Saturday weeks, month lengths, and February in leap and non-leap years.
 */
#include "browsers/sendlog/DateFieldCheck.h"
#include "browsers/sendlog/SendLogPeriods.h"

#include "common/Clock.h"

#include <gtest/gtest.h>

namespace {

using SendLogPeriods::Period;

struct PeriodCase
{
    const char *today;
    Period period;
    const char *from;
    const char *to;
};

// Parses only the zero-padded yyyy-MM-dd form; other text gives an invalid QDate, which makes a
// case fail rather than pass.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// gtest finds PrintTo by lookup in the parameter type's namespace and uses it to name a failing
// case by its today and its choice number.
void PrintTo(const PeriodCase &c, std::ostream *os)
{
    *os << c.today << " choice " << static_cast<int>(c.period);
}

class PeriodRange : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(PeriodRange, CoversTheCalendarDays)
{
    const PeriodCase &c = GetParam();
    const DateRange range = SendLogPeriods::range(c.period, day(c.today));
    EXPECT_EQ(range.from, day(c.from));
    EXPECT_EQ(range.to, day(c.to));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PeriodRange,
    ::testing::Values(PeriodCase{"2026-12-16", Period::Today, "2026-12-16", "2026-12-16"},
                      PeriodCase{"2027-01-01", Period::Yesterday, "2026-12-31", "2026-12-31"},
                      // Weeks run from Sunday to Saturday: 2026-12-13 is a Sunday, 2026-12-19 a Saturday.
                      PeriodCase{"2026-12-13", Period::ThisWeek, "2026-12-13", "2026-12-19"},
                      PeriodCase{"2026-12-19", Period::ThisWeek, "2026-12-13", "2026-12-19"},
                      PeriodCase{"2026-12-16", Period::ThisWeek, "2026-12-13", "2026-12-19"},
                      PeriodCase{"2026-12-13", Period::LastWeek, "2026-12-06", "2026-12-12"},
                      PeriodCase{"2026-12-19", Period::LastWeek, "2026-12-06", "2026-12-12"},
                      PeriodCase{"2027-01-02", Period::ThisWeek, "2026-12-27", "2027-01-02"},
                      PeriodCase{"2026-12-16", Period::ThisMonth, "2026-12-01", "2026-12-31"},
                      PeriodCase{"2026-04-30", Period::ThisMonth, "2026-04-01", "2026-04-30"},
                      // February: leap years, centuries that are not, and those that are.
                      PeriodCase{"2024-02-10", Period::ThisMonth, "2024-02-01", "2024-02-29"},
                      PeriodCase{"2026-02-10", Period::ThisMonth, "2026-02-01", "2026-02-28"},
                      PeriodCase{"2100-02-10", Period::ThisMonth, "2100-02-01", "2100-02-28"},
                      PeriodCase{"2000-02-10", Period::ThisMonth, "2000-02-01", "2000-02-29"},
                      PeriodCase{"2024-03-31", Period::LastMonth, "2024-02-01", "2024-02-29"},
                      PeriodCase{"2027-01-15", Period::LastMonth, "2026-12-01", "2026-12-31"},
                      PeriodCase{"2026-07-31", Period::LastMonth, "2026-06-01", "2026-06-30"},
                      PeriodCase{"2026-12-16", Period::ThisYear, "2026-01-01", "2026-12-31"},
                      PeriodCase{"2026-01-01", Period::LastYear, "2025-01-01", "2025-12-31"}));

TEST(SendLogPeriods, RangeAroundTheClocksToday)
{
    // Fixes the clock at the last second of a Saturday; the week still ends on that day. The clock
    // is reset with an empty QDateTime before the check, so a failed check cannot leave it fixed.
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 19), QTime(23, 59, 59)));
    const DateRange week = SendLogPeriods::range(Period::ThisWeek);
    Clock::setFixedNow(QDateTime());
    EXPECT_EQ(week, (DateRange{QDate(2026, 12, 13), QDate(2026, 12, 19)}));
}

TEST(SendLogPeriods, CaptionsFollowTheChoices)
{
    const QStringList &captions = SendLogPeriods::captions();
    // One caption per choice; the count follows from LastYear being the last enumerator.
    ASSERT_EQ(captions.size(), static_cast<int>(Period::LastYear) + 1);
    EXPECT_EQ(captions[static_cast<int>(Period::Today)], QStringLiteral("今日"));
    EXPECT_EQ(captions[static_cast<int>(Period::LastMonth)], QStringLiteral("上月"));
    EXPECT_EQ(captions[static_cast<int>(Period::LastYear)], QStringLiteral("上年"));
}

TEST(DateFieldCheck, RefusesEmptyAndInvalidDates)
{
    struct Case
    {
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {QStringLiteral("2026-12-13"), true},
        {QStringLiteral("2024-02-29"), true},
        {QString(), false},
        {QStringLiteral("    "), false},
        {QStringLiteral("2026-02-29"), false},
        {QStringLiteral("2026-13-01"), false},
        {QStringLiteral("2026-1-5"), false},
        {QStringLiteral("13/12/2026"), false},
    };
    for (const Case &c : cases) {
        // Each refused text gives the same message: the label without its ampersand and with a
        // fixed suffix. A wrong date and an empty one get the same message.
        const std::optional<QString> problem = DateFieldCheck::problem(QStringLiteral("从(&B)："), c.text);
        EXPECT_EQ(!problem.has_value(), c.valid) << c.text.toStdString();
        if (problem) {
            EXPECT_EQ(*problem, QStringLiteral("从(B)：不允许为空！"));
        }
    }
}

} // namespace
