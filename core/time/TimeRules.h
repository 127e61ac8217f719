#pragma once

#include "settings/modSettings.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// The daily allowance and the bedtime, as the parent writes them, and the
// rules by which the program counts the child's time and closes browsing.
// Clock and input are passed in, so that every rule can be tested without
// waiting.

// "DailyMinutes": one number for every day, or seven separated by spaces,
// Monday first. A value that is not a whole number from 0 to 1440 means no
// limit for its day(s) and is reported as not valid.
struct DailyMinutes
{
    std::array<std::optional<int>, 7> minutes{};  // [0] is Monday; empty: no limit
    bool valid = true;                             // false: the text had something unusable
};
DailyMinutes ParseDailyMinutes(const wxString& text);

// How the text is written, valid or not: nothing, one value for every day,
// or seven values. Windows show the saved value in this form.
enum class DailyForm
{
    NoLimit,
    EveryDay,
    EachDay,
};
DailyForm DailyFormOf(const wxString& text);

// "Bedtime": "HH:MM-HH:MM", 24-hour local time, which may cross midnight.
struct Bedtime
{
    int from = 0;  // minutes after midnight
    int to = 0;
};
struct ParsedBedtime
{
    std::optional<Bedtime> bedtime;  // empty: none
    bool valid = true;
};
ParsedBedtime ParseBedtime(const wxString& text);

// Whether the minute of the day falls in the bedtime.
bool InBedtime(const Bedtime& bedtime, int minuteOfDay);

// Both limits as the settings hold them.
struct TimeLimits
{
    DailyMinutes daily;
    ParsedBedtime bedtime;

    static TimeLimits Parse(const wxString& dailyMinutes, const wxString& bedtime);
};

// A moment as the local calendar sees it.
struct LocalTime
{
    wxString day;          // "YYYY-MM-DD"
    int weekday = 0;       // 0 is Monday
    int secondOfDay = 0;
};
LocalTime LocalTimeAt(std::int64_t secondsSince1970);

// One local calendar day's use and what the parent gave that day. It is
// what the usage file keeps.
struct DayUsage
{
    wxString day;                 // "YYYY-MM-DD"
    std::int64_t seconds = 0;     // counted so far
    int extraMinutes = 0;         // given on top of the day's allowance
    std::int64_t bedtimeGrace = 0;  // bedtime stays open until this much is counted
    bool noLimit = false;         // the parent ended the limits for the day

    bool operator==(const DayUsage&) const = default;
};

enum class Closed
{
    No,
    TimeUp,   // the day's allowance is used
    Bedtime,
    Unreachable,  // whoever keeps the time cannot be reached: closed until it answers
};

struct TimeStatus
{
    Closed closed = Closed::No;
    std::optional<std::int64_t> secondsLeft;  // until browsing closes; empty while nothing will close it today
};

// Whether browsing is open now, and for how long.
TimeStatus DecideTime(const TimeLimits& limits, const DayUsage& usage, const LocalTime& now);

// What the parent reads of today: "Used today: 12 minutes. Left today: 48 minutes."
wxString TimeTodayText(std::int64_t usedSeconds, const TimeStatus& status);

// When browsing opens again, as the child's page says it: "at 07:00",
// "tomorrow", "tomorrow at 07:00", "on Monday".
wxString WhenOpenAgain(const TimeLimits& limits, Closed closed, const LocalTime& now);

// What a parent may give when the child asks for more time.
enum class MoreTime
{
    Minutes15,
    Minutes30,
    Minutes60,
    NoLimitToday,
};

// The choices as the parent reads them, in the order of MoreTime.
wxArrayString MoreTimeTexts();

// Whether the choice would loosen a locked limit now: minutes go on top of
// today's allowance and, during bedtime, keep it open; no limits lifts both.
bool MoreTimeLocked(MoreTime more, const LockedLimits& locks, const TimeLimits& limits, const LocalTime& now);

// The day's use after the parent gave more time. Minutes go on top of the
// allowance and, during bedtime, keep it open as long.
DayUsage GiveMoreTime(DayUsage usage, MoreTime more, const TimeLimits& limits, const LocalTime& now);

// The friendly notes before the end: one when five minutes are left, one at
// the last minute. Each shows once until more time moves the end away.
class EndingNotes
{
public:
    // The note due now, if any: "5 minutes left", "1 minute left".
    std::optional<wxString> Due(std::optional<std::int64_t> secondsLeft);

private:
    bool m_fiveShown = false;
    bool m_oneShown = false;
};

// How often the program counts the time.
inline constexpr std::chrono::seconds TimeTick{5};

// Counts the child's time for one local calendar day. Time counts while one of
// the program's windows is active, until IdleAfter without input; and while a
// page plays sound or video. Moving the clock back never gives time back.
class UsageCounter
{
public:
    static constexpr std::chrono::seconds IdleAfter{180};
    // The most one tick adds: a few ticks late is still counted, a machine
    // that slept is not.
    static constexpr std::chrono::seconds MostPerTick = 12 * TimeTick;

    struct Moment
    {
        std::int64_t now = 0;         // seconds since 1970, UTC
        wxString day;                 // the local calendar day of now, "YYYY-MM-DD"
        bool windowActive = false;    // one of the program's windows
        std::int64_t lastInput = 0;   // when the child last used keyboard or mouse in the program
        bool mediaPlaying = false;
    };

    // Starts from what the day's usage file held (after a restart or a crash).
    explicit UsageCounter(DayUsage usage);

    // Called at least every few seconds; counts the time since the last tick.
    void Tick(const Moment& moment);

    // Whether the input or the playing media would count at now.
    static bool InUse(const Moment& moment);

    const DayUsage& Usage() const { return m_usage; }
    void SetUsage(DayUsage usage) { m_usage = std::move(usage); }
    std::int64_t UsedSeconds() const { return m_usage.seconds; }

private:
    DayUsage m_usage;
    std::int64_t m_lastTick = -1;
};
