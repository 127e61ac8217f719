#include "activity/ActivityView.h"
#include "web/SiteRules.h"

#include <gtest/gtest.h>

namespace {

TEST(ActivityViewTest, TheChartHasABarForEveryDayEndingToday)
{
    const std::vector<DayTime> totals{{"2026-11-28", 600}, {"2026-11-30", 89}, {"2026-12-01", 29},
                                      {"2026-12-01x", 6000}, {"2026-12-03", 3600}};
    const std::vector<ChartBar> bars = ChartBars(totals, "2026-12-03", 5);
    const std::vector<ChartBar> expected{
        {"2026-11-29", 0}, {"2026-11-30", 1}, {"2026-12-01", 0}, {"2026-12-02", 0}, {"2026-12-03", 60}};
    EXPECT_EQ(bars, expected) << "across the month's end, rounded to the nearest minute, older days left out";
    EXPECT_EQ(ChartBars({}, "2026-03-01", 14).front().day, "2026-02-16");
    EXPECT_EQ(ChartBars({}, "2028-03-01", 2).front().day, "2028-02-29") << "a leap year";
}

TEST(ActivityViewTest, DaysAreNamedAsAParentSaysThem)
{
    const struct { const char* day; const char* name; } cases[] = {
        {"2026-12-13", "Today"},
        {"2026-12-12", "Yesterday"},
        {"2026-12-11", "Fri 11 Dec"},
        {"2025-12-13", "Sat 13 Dec"},
        {"not a day", "not a day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayName(c.day, "2026-12-13"), c.name) << c.day;
}

TEST(ActivityViewTest, RetentionKeepsTheGivenDaysAndGarbageMeansTheDefault)
{
    const struct { const char* text; int days; const char* firstKept; } cases[] = {
        {"", 30, "2026-11-14"},  {"30", 30, "2026-11-14"}, {" 7 ", 7, "2026-12-07"}, {"1", 1, "2026-12-13"},
        {"0", 0, ""},            {"-3", 30, "2026-11-14"}, {"lots", 30, "2026-11-14"}, {"3651", 30, "2026-11-14"},
        {"3650", 3650, "2016-12-16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActivityDaysKept(c.text), c.days) << c.text;
        EXPECT_EQ(FirstDayKept("2026-12-13", ActivityDaysKept(c.text)), c.firstKept) << c.text;
    }
}

TEST(ActivityViewTest, APagesSiteIsItsHostWithoutWww)
{
    const struct { const char* address; const char* site; } cases[] = {
        {"https://www.PBSKids.org/games?x=1", "pbskids.org"},
        {"http://kids.nationalgeographic.com/", "kids.nationalgeographic.com"},
        {"http://127.0.0.1:8080/a", "127.0.0.1"},
        {"http://www./", "www."},
        {"file:///usr/share/tovia/help.htm", ""},
        {"skyquill://page/timesup?opens=tomorrow", ""},
        {"about:blank", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteNameOf(c.address), c.site) << c.address;
}

} // namespace
