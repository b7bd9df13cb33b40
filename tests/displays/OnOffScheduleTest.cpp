/*
 * Checks how OnOffSchedule packs three slot texts into its stored form and splits that form back
 * into slots. In every case below the stored form is three 11-character slots, each ended by a
 * comma, 36 characters in all. A blank or empty slot takes a default for its position. A
 * single-digit hour typed with a leading space is zero-padded. Hours and minutes are kept as typed
 * without a range check.
 */
#include "displays/OnOffSchedule.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct BuildCase
{
    const char *what;
    OnOffSchedule::Slots slotTexts;
    QString expected;
};

class OnOffScheduleBuild : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(OnOffScheduleBuild, BuildsTheStoredForm)
{
    const BuildCase &c = GetParam();
    EXPECT_EQ(OnOffSchedule::build(c.slotTexts), c.expected) << c.what;
    // 3 slots of 11 characters plus a comma each give 36.
    EXPECT_EQ(OnOffSchedule::build(c.slotTexts).size(), 36) << c.what;
}

// Counts as a blank slot, just as an empty string does.
const QString blank = "  :  -  :  ";

INSTANTIATE_TEST_SUITE_P(
    Cases, OnOffScheduleBuild,
    ::testing::Values(BuildCase{"all blank", {blank, blank, blank}, "07:00-09:30,16:30-19:00,99:99-99:99,"},
                      BuildCase{"all empty", {"", "", ""}, "07:00-09:30,16:30-19:00,99:99-99:99,"},
                      BuildCase{"leading hour digits left out",
                                {" 7:30-18:00", "08:00- 9:15", blank},
                                "07:30-18:00,08:00-09:15,99:99-99:99,"},
                      BuildCase{"every slot typed",
                                {"06:00-07:00", "12:00-13:00", "20:00-23:59"},
                                "06:00-07:00,12:00-13:00,20:00-23:59,"},
                      BuildCase{"only the last slot blank",
                                {"06:00-07:00", "12:00-13:00", blank},
                                "06:00-07:00,12:00-13:00,99:99-99:99,"},
                      BuildCase{"hours are not range-checked",
                                {"99:99-99:99", "25:61-30:70", blank},
                                "99:99-99:99,25:61-30:70,99:99-99:99,"}));

TEST(OnOffSchedule, SplitsAStoredScheduleIntoItsSlots)
{
    const auto slotTexts = OnOffSchedule::slotsOf("06:00-07:00,12:00-13:00,20:00-23:59,");
    EXPECT_EQ(slotTexts[0], "06:00-07:00");
    EXPECT_EQ(slotTexts[1], "12:00-13:00");
    EXPECT_EQ(slotTexts[2], "20:00-23:59");
}

TEST(OnOffSchedule, ShortStoredScheduleGivesBlankSlots)
{
    const auto slotTexts = OnOffSchedule::slotsOf("06:00-07:00,");
    EXPECT_EQ(slotTexts[0], "06:00-07:00");
    // Slots missing from the stored text come back blank, not as the defaults build would fill in.
    EXPECT_TRUE(OnOffSchedule::isBlank(slotTexts[1]));
    EXPECT_TRUE(OnOffSchedule::isBlank(slotTexts[2]));
}

} // namespace
