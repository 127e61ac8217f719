#pragma once

#include <wx/string.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// The daily allowance and the bedtime, as the parent writes them, and the
// rules by which the program counts the child's time. Clock and input are
// passed in, so that every rule can be tested without waiting.

// "DailyMinutes": one number for every day, or seven separated by spaces,
// Monday first. A value that is not a whole number from 0 to 1440 means no
// limit for its day(s) and is reported as not valid.
struct DailyMinutes
{
    std::array<std::optional<int>, 7> minutes{};  // [0] is Monday; empty: no limit
    bool valid = true;                             // false: the text had something unusable
};
DailyMinutes ParseDailyMinutes(const wxString& text);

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

// Counts the child's time for one local calendar day. Time counts while the
// main window is active, and stops after IdleAfter without input unless a page
// plays sound or video. Moving the clock back never gives time back.
class UsageCounter
{
public:
    static constexpr std::chrono::seconds IdleAfter{180};

    struct Moment
    {
        std::int64_t now = 0;         // seconds since 1970, UTC
        wxString day;                 // the local calendar day of now, "YYYY-MM-DD"
        bool windowActive = false;
        std::int64_t lastInput = 0;   // when the child last used keyboard or mouse in the window
        bool mediaPlaying = false;
    };

    // Starts from what the day's usage file held (after a restart or a crash).
    UsageCounter(wxString day, std::int64_t seconds);

    // Called at least every few seconds; counts the time since the last tick.
    void Tick(const Moment& moment);

    const wxString& Day() const { return m_day; }
    std::int64_t UsedSeconds() const { return m_seconds; }

private:
    wxString m_day;
    std::int64_t m_seconds = 0;
    std::int64_t m_lastTick = -1;
};
