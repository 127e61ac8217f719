#include "time/TimeRules.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    UsageCounter counter(DayUsage{startDay, startSeconds});
    for (const Tick& t : ticks)
        counter.Tick({t.at, t.day, t.active, t.lastInputAt, t.media});
    return counter.UsedSeconds();
}

TEST(TimeRulesTest, TimeCountsWhileAWindowIsActiveAndInUseOrMediaPlays)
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
        {"video playing behind another program's window", 0, {{0, d, false, 0, true}, {30, d, false, 0, true}}, 30},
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

// A local moment: day, weekday (0 is Monday) and "HH:MM".
LocalTime At(const char* day, int weekday, const char* clock)
{
    int hours = 0, minutes = 0;
    std::sscanf(clock, "%d:%d", &hours, &minutes);
    return {day, weekday, hours * 3600 + minutes * 60};
}

TEST(TimeRulesTest, BrowsingClosesWhenTheDaysMinutesAreUsedOrAtBedtime)
{
    const char* sun = "2026-12-13";
    const std::optional<std::int64_t> none;
    const struct {
        const char* name;
        const char* minutes;
        const char* bedtime;
        DayUsage usage;
        LocalTime now;
        Closed closed;
        std::optional<std::int64_t> left;
    } cases[] = {
        {"no limits at all", "", "", {sun, 5000}, At(sun, 6, "12:00"), Closed::No, none},
        {"time left", "60", "", {sun, 600}, At(sun, 6, "12:00"), Closed::No, 3000},
        {"time used", "60", "", {sun, 3600}, At(sun, 6, "12:00"), Closed::TimeUp, 0},
        {"zero minutes: closed all day", "0", "", {sun, 0}, At(sun, 6, "09:00"), Closed::TimeUp, 0},
        {"Sunday's own value", "30 30 30 30 30 120 120", "", {sun, 3600}, At(sun, 6, "12:00"), Closed::No, 3600},
        {"Monday's own value", "30 30 30 30 30 120 120", "", {"2026-12-14", 1800}, At("2026-12-14", 0, "12:00"),
         Closed::TimeUp, 0},
        {"garbage for a day means no limit that day", "30 30 30 30 30 30 lots", "", {sun, 9000},
         At(sun, 6, "12:00"), Closed::No, none},
        {"minutes given on top", "60", "", {sun, 3600, 15}, At(sun, 6, "12:00"), Closed::No, 900},
        {"yesterday's use is no use today", "60", "", {"2026-12-12", 3600}, At(sun, 6, "12:00"), Closed::No, 3600},
        {"no limits for the rest of today", "0", "19:30-07:00", {sun, 9000, 0, 0, true}, At(sun, 6, "21:00"),
         Closed::No, none},
        {"bedtime across midnight, evening", "", "19:30-07:00", {sun, 0}, At(sun, 6, "19:30"), Closed::Bedtime, 0},
        {"bedtime across midnight, morning", "", "19:30-07:00", {sun, 0}, At(sun, 6, "06:59"), Closed::Bedtime, 0},
        {"bedtime over", "", "19:30-07:00", {sun, 0}, At(sun, 6, "07:00"), Closed::No, (12 * 60 + 30) * 60},
        {"bedtime comes before the minutes run out", "120", "19:30-07:00", {sun, 0}, At(sun, 6, "19:00"),
         Closed::No, 1800},
        {"bedtime after midnight", "", "00:30-06:00", {sun, 0}, At(sun, 6, "23:45"), Closed::No, 45 * 60},
        {"minutes given at bedtime keep it open", "", "19:30-07:00", {sun, 100, 0, 1000}, At(sun, 6, "20:00"),
         Closed::No, 900},
        {"given minutes at bedtime used up", "", "19:30-07:00", {sun, 1000, 0, 1000}, At(sun, 6, "20:00"),
         Closed::Bedtime, 0},
        {"both: the used minutes say more", "60", "13:00-15:00", {sun, 3600}, At(sun, 6, "14:00"), Closed::TimeUp, 0},
    };
    for (const auto& c : cases) {
        const TimeStatus status = DecideTime(TimeLimits::Parse(c.minutes, c.bedtime), c.usage, c.now);
        EXPECT_EQ(status.closed, c.closed) << c.name;
        EXPECT_EQ(status.secondsLeft, c.left) << c.name;
    }
}

TEST(TimeRulesTest, TheChildIsToldWhenBrowsingOpensAgain)
{
    const char* sun = "2026-12-13";
    const struct {
        const char* minutes;
        const char* bedtime;
        Closed closed;
        LocalTime now;
        const char* when;
    } cases[] = {
        {"60", "", Closed::TimeUp, At(sun, 6, "15:00"), "tomorrow"},
        {"60", "19:30-07:00", Closed::TimeUp, At(sun, 6, "15:00"), "tomorrow at 07:00"},
        {"", "19:30-07:00", Closed::Bedtime, At(sun, 6, "20:00"), "tomorrow at 07:00"},
        {"", "19:30-07:00", Closed::Bedtime, At(sun, 6, "02:00"), "at 07:00"},
        {"", "13:00-15:00", Closed::Bedtime, At(sun, 6, "14:00"), "at 15:00"},
        {"60 0 0 60 60 60 60", "", Closed::TimeUp, At(sun, 6, "15:00"), "tomorrow"},
        {"60 60 60 60 60 0 0", "", Closed::TimeUp, At("2026-12-11", 4, "15:00"), "on Monday"},
        {"0", "", Closed::TimeUp, At(sun, 6, "15:00"), "when a grown-up says so"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhenOpenAgain(TimeLimits::Parse(c.minutes, c.bedtime), c.closed, c.now), c.when)
            << c.minutes << " / " << c.bedtime;
}

TEST(TimeRulesTest, MoreTimeThatWouldLoosenALockedLimitIsLocked)
{
    const char* sun = "2026-12-13";
    const LockedLimits daily{.dailyMinutes = true}, bedtime{.bedtime = true};
    const struct {
        const char* name;
        LockedLimits locks;
        const char* minutes;
        const char* bedtime;
        const char* at;
        bool minutesLocked;  // 15, 30 or 60 more
        bool noLimitLocked;
    } cases[] = {
        {"nothing locked", {}, "60", "19:30-07:00", "20:00", false, false},
        {"locked minutes", daily, "60", "", "15:00", true, true},
        {"locked minutes, none for today", daily, "", "19:30-07:00", "20:00", false, false},
        {"locked bedtime, in the day", bedtime, "60", "19:30-07:00", "15:00", false, true},
        {"locked bedtime, at bedtime", bedtime, "60", "19:30-07:00", "20:00", true, true},
        {"locked bedtime, none set", bedtime, "60", "", "20:00", false, false},
        {"locked minutes, at bedtime", daily, "", "19:30-07:00", "20:00", false, false},
    };
    for (const auto& c : cases) {
        const TimeLimits limits = TimeLimits::Parse(c.minutes, c.bedtime);
        for (MoreTime more : {MoreTime::Minutes15, MoreTime::Minutes30, MoreTime::Minutes60})
            EXPECT_EQ(MoreTimeLocked(more, c.locks, limits, At(sun, 6, c.at)), c.minutesLocked) << c.name;
        EXPECT_EQ(MoreTimeLocked(MoreTime::NoLimitToday, c.locks, limits, At(sun, 6, c.at)), c.noLimitLocked)
            << c.name;
    }
}

TEST(TimeRulesTest, MoreTimeOpensBrowsingForExactlyWhatWasGiven)
{
    const char* sun = "2026-12-13";
    const struct {
        const char* name;
        const char* minutes;
        const char* bedtime;
        DayUsage usage;
        MoreTime more;
        LocalTime now;
        std::optional<std::int64_t> left;
    } cases[] = {
        {"time used up", "60", "", {sun, 3600}, MoreTime::Minutes15, At(sun, 6, "15:00"), 900},
        {"a tick past the end", "60", "", {sun, 3604}, MoreTime::Minutes30, At(sun, 6, "15:00"), 1800 - 4 + 60},
        {"the allowance was lowered below the use", "30", "", {sun, 3600}, MoreTime::Minutes15, At(sun, 6, "15:00"),
         900},
        {"while time is left, it adds up", "60", "", {sun, 3000}, MoreTime::Minutes60, At(sun, 6, "15:00"), 4200},
        {"at bedtime", "", "19:30-07:00", {sun, 500}, MoreTime::Minutes15, At(sun, 6, "20:00"), 900},
        {"at bedtime with minutes used up", "60", "19:30-07:00", {sun, 3600}, MoreTime::Minutes30,
         At(sun, 6, "20:00"), 1800},
        {"yesterday's gifts do not count", "60", "", {"2026-12-12", 3600, 60}, MoreTime::Minutes15,
         At(sun, 6, "15:00"), 4500},
        {"no limits today", "0", "19:30-07:00", {sun, 0}, MoreTime::NoLimitToday, At(sun, 6, "20:00"), std::nullopt},
    };
    for (const auto& c : cases) {
        const TimeLimits limits = TimeLimits::Parse(c.minutes, c.bedtime);
        const DayUsage given = GiveMoreTime(c.usage, c.more, limits, c.now);
        const TimeStatus status = DecideTime(limits, given, c.now);
        EXPECT_EQ(status.closed, Closed::No) << c.name;
        EXPECT_EQ(status.secondsLeft, c.left) << c.name;
    }
    // The day after, the gifts are gone.
    const TimeLimits hour = TimeLimits::Parse("60", "");
    const DayUsage given = GiveMoreTime({sun, 3600}, MoreTime::NoLimitToday, hour, At(sun, 6, "15:00"));
    UsageCounter counter(given);
    counter.Tick({100, "2026-12-14", true, 100, false});
    EXPECT_EQ(DecideTime(hour, counter.Usage(), At("2026-12-14", 0, "00:01")).secondsLeft, 3600);
}

TEST(TimeRulesTest, NotesComeAtFiveMinutesAndAtTheLastMinuteOnce)
{
    EndingNotes notes;
    const std::optional<std::int64_t> none;
    const struct { std::optional<std::int64_t> left; const char* note; } steps[] = {
        {none, nullptr},
        {3600, nullptr},
        {301, nullptr},
        {300, "5 minutes left to play"},
        {295, nullptr},
        {61, nullptr},
        {60, "1 minute left to play"},
        {30, nullptr},
        {0, nullptr},
        // More time given: the notes come again at their moments.
        {900, nullptr},
        {240, "4 minutes left to play"},
        {50, "1 minute left to play"},
    };
    for (const auto& step : steps) {
        const auto note = notes.Due(step.left);
        EXPECT_EQ(note.has_value(), step.note != nullptr) << (step.left ? *step.left : -1);
        if (note && step.note)
            EXPECT_EQ(*note, step.note);
    }
}

} // namespace
