#include "time/TimeRules.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// A whole number of minutes in a day, or nothing.
std::optional<int> Minutes(const wxString& word)
{
    long value = -1;
    if (word.empty() || !word.IsNumber() || !word.ToLong(&value) || value < 0 || value > 24 * 60)
        return std::nullopt;
    return int(value);
}

std::optional<int> ClockTime(const wxString& text)
{
    long hours = -1, minutes = -1;
    const wxString h = text.BeforeFirst(':'), m = text.AfterFirst(':');
    if (h.empty() || m.length() != 2 || h.length() > 2 || !h.IsNumber() || !m.IsNumber() || !h.ToLong(&hours) ||
        !m.ToLong(&minutes) || hours > 23 || minutes > 59)
        return std::nullopt;
    return int(hours * 60 + minutes);
}

} // namespace

DailyMinutes ParseDailyMinutes(const wxString& text)
{
    DailyMinutes daily;
    const wxArrayString words = wxStringTokenize(text, " \t", wxTOKEN_STRTOK);
    if (words.empty())
        return daily;
    if (words.size() != 1 && words.size() != 7) {
        daily.valid = false;
        return daily;
    }
    for (size_t day = 0; day < 7; ++day) {
        const wxString& word = words[words.size() == 1 ? 0 : day];
        daily.minutes[day] = Minutes(word);
        if (!daily.minutes[day])
            daily.valid = false;
    }
    return daily;
}

ParsedBedtime ParseBedtime(const wxString& text)
{
    ParsedBedtime parsed;
    wxString trimmed = text;
    trimmed.Trim().Trim(false);
    if (trimmed.empty())
        return parsed;
    const auto from = ClockTime(trimmed.BeforeFirst('-'));
    const auto to = ClockTime(trimmed.AfterFirst('-'));
    // The same time twice would close browsing all day: not a bedtime.
    if (!from || !to || *from == *to) {
        parsed.valid = false;
        return parsed;
    }
    parsed.bedtime = Bedtime{*from, *to};
    return parsed;
}

bool InBedtime(const Bedtime& bedtime, int minuteOfDay)
{
    if (bedtime.from < bedtime.to)
        return minuteOfDay >= bedtime.from && minuteOfDay < bedtime.to;
    return minuteOfDay >= bedtime.from || minuteOfDay < bedtime.to;  // across midnight
}

UsageCounter::UsageCounter(wxString day, std::int64_t seconds) : m_day(std::move(day)), m_seconds(std::max<std::int64_t>(0, seconds))
{
}

void UsageCounter::Tick(const Moment& moment)
{
    // A new calendar day starts from nothing; going back to an earlier day
    // (the clock moved back) keeps the later day's count.
    if (moment.day > m_day) {
        m_day = moment.day;
        m_seconds = 0;
        m_lastTick = -1;
    }
    const bool counting = moment.windowActive && (moment.mediaPlaying || moment.now - moment.lastInput <
                                                                              IdleAfter.count());
    // Only forward steps count, and never more than a tick's worth: a clock
    // moved back, or forward across a sleep, neither gives time nor takes it.
    // Counting goes on from wherever the clock now stands.
    if (counting && m_lastTick >= 0 && moment.now > m_lastTick)
        m_seconds += std::min<std::int64_t>(moment.now - m_lastTick, 60);
    m_lastTick = counting ? moment.now : -1;
}
