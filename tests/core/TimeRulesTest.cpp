#include "time/TimeRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TimeRulesTest, DailyMinutesAreOneValueOrSevenAndGarbageMeansNoLimit)
{
    const std::optional<int> none;
    const struct { const char* text; std::array<std::optional<int>, 7> minutes; bool valid; } cases[] = {
        {"", {none, none, none, none, none, none, none}, true},
        {"60", {60, 60, 60, 60, 60, 60, 60}, true},
        {" 45 ", {45, 45, 45, 45, 45, 45, 45}, true},
        {"30 30 30 30 60 120 120", {30, 30, 30, 30, 60, 120, 120}, true},
        {"0", {0, 0, 0, 0, 0, 0, 0}, true},
        {"-5", {none, none, none, none, none, none, none}, false},
        {"lots", {none, none, none, none, none, none, none}, false},
        {"1441", {none, none, none, none, none, none, none}, false},
        {"30 30 x 30 30 30 30", {30, 30, none, 30, 30, 30, 30}, false},
        {"30 30", {none, none, none, none, none, none, none}, false},
        {"1.5", {none, none, none, none, none, none, none}, false},
    };
    for (const auto& c : cases) {
        const DailyMinutes daily = ParseDailyMinutes(c.text);
        EXPECT_EQ(daily.minutes, c.minutes) << '"' << c.text << '"';
        EXPECT_EQ(daily.valid, c.valid) << '"' << c.text << '"';
    }
}

TEST(TimeRulesTest, BedtimesMayCrossMidnightAndGarbageMeansNone)
{
    const struct { const char* text; bool some; int from, to; bool valid; } cases[] = {
        {"", false, 0, 0, true},
        {"19:30-07:00", true, 19 * 60 + 30, 7 * 60, true},
        {"13:00-15:00", true, 13 * 60, 15 * 60, true},
        {" 7:05-8:00 ", true, 7 * 60 + 5, 8 * 60, true},
        {"25:99-07:00", false, 0, 0, false},
        {"19:30", false, 0, 0, false},
        {"19:30-19:30", false, 0, 0, false},
        {"bedtime", false, 0, 0, false},
        {"19:3-07:00", false, 0, 0, false},
        {"-1:00-02:00", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        const ParsedBedtime parsed = ParseBedtime(c.text);
        EXPECT_EQ(parsed.bedtime.has_value(), c.some) << c.text;
        EXPECT_EQ(parsed.valid, c.valid) << c.text;
        if (c.some) {
            EXPECT_EQ(parsed.bedtime->from, c.from) << c.text;
            EXPECT_EQ(parsed.bedtime->to, c.to) << c.text;
        }
    }

    const Bedtime night{19 * 60 + 30, 7 * 60}, afternoon{13 * 60, 15 * 60};
    const struct { const Bedtime* bedtime; int minute; bool in; } moments[] = {
        {&night, 19 * 60 + 29, false}, {&night, 19 * 60 + 30, true}, {&night, 23 * 60 + 59, true},
        {&night, 0, true},             {&night, 6 * 60 + 59, true},  {&night, 7 * 60, false},
        {&night, 12 * 60, false},      {&afternoon, 13 * 60, true},  {&afternoon, 14 * 60 + 59, true},
        {&afternoon, 15 * 60, false},  {&afternoon, 0, false},
    };
    for (const auto& m : moments)
        EXPECT_EQ(InBedtime(*m.bedtime, m.minute), m.in) << m.bedtime->from << "-" << m.bedtime->to << " at " << m.minute;
}

// One tick of the counter: seconds after the start, the day, and the state.
struct Tick
{
    std::int64_t at;
    const char* day;
    bool active;
    std::int64_t lastInputAt;
    bool media;
};

std::int64_t Count(const char* startDay, std::int64_t startSeconds, const std::vector<Tick>& ticks)
{
    UsageCounter counter(startDay, startSeconds);
    for (const Tick& t : ticks)
        counter.Tick({t.at, t.day, t.active, t.lastInputAt, t.media});
    return counter.UsedSeconds();
}

TEST(TimeRulesTest, TimeCountsWhileTheWindowIsActiveAndInUse)
{
    const char* d = "2026-12-13";
    const struct { const char* name; std::int64_t start; std::vector<Tick> ticks; std::int64_t used; } cases[] = {
        {"active with input", 0, {{0, d, true, 0, false}, {30, d, true, 25, false}, {60, d, true, 55, false}}, 60},
        {"window not active", 0, {{0, d, false, 0, false}, {30, d, false, 25, false}}, 0},
        {"idle after three minutes", 0,
         {{0, d, true, 0, false}, {60, d, true, 0, false}, {120, d, true, 0, false}, {179, d, true, 0, false},
          {181, d, true, 0, false}, {240, d, true, 0, false}},
         179},
        {"idle but playing video", 0, {{0, d, true, 0, true}, {200, d, true, 0, true}, {260, d, true, 0, true}}, 120},
        {"a restart mid-day keeps the count", 1200, {{0, d, true, 0, false}, {10, d, true, 5, false}}, 1210},
        {"midnight starts a new day", 500,
         {{0, d, true, 0, false}, {10, d, true, 5, false}, {20, "2026-12-14", true, 15, false},
          {30, "2026-12-14", true, 25, false}},
         10},
        {"clock moved back gives nothing back", 0,
         {{1000, d, true, 1000, false}, {1030, d, true, 1030, false}, {400, d, true, 400, false},
          {430, d, true, 430, false}},
         60},
        {"clock moved back into yesterday keeps today's count", 100,
         {{0, d, true, 0, false}, {10, "2026-12-12", true, 5, false}, {20, "2026-12-12", true, 15, false}}, 120},
        {"a sleep of the machine counts at most a minute", 0, {{0, d, true, 0, true}, {3600, d, true, 0, true}}, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Count(d, c.start, c.ticks), c.used) << c.name;
}

} // namespace
