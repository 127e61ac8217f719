#include "time/TimeRules.h"

#include "common/WholeNumber.h"
#include "locale/LocalForms.h"

#include <wx/translation.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

// A whole number of minutes in a day, or nothing.
std::optional<int> Minutes(const wxString& word)
{
    const auto minutes = WholeNumber(word, 24 * 60);
    return minutes ? std::optional<int>(int(*minutes)) : std::nullopt;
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

DailyForm DailyFormOf(const wxString& text)
{
    const size_t words = wxStringTokenize(text, " \t", wxTOKEN_STRTOK).size();
    return words == 0 ? DailyForm::NoLimit : words == 7 ? DailyForm::EachDay : DailyForm::EveryDay;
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

TimeLimits TimeLimits::Parse(const wxString& dailyMinutes, const wxString& bedtime)
{
    return {ParseDailyMinutes(dailyMinutes), ParseBedtime(bedtime)};
}

LocalTime LocalTimeAt(std::int64_t secondsSince1970)
{
    const std::time_t when = std::time_t(secondsSince1970);
    std::tm local{};
    localtime_r(&when, &local);
    return {wxString::Format("%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            (local.tm_wday + 6) % 7, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

TimeStatus DecideTime(const TimeLimits& limits, const DayUsage& usage, const LocalTime& now)
{
    // The use of an earlier day is no use today.
    const DayUsage today = usage.day >= now.day ? usage : DayUsage{now.day};
    TimeStatus status;
    if (today.noLimit)
        return status;

    std::optional<std::int64_t> left;
    const auto closesIn = [&left](std::int64_t seconds) { left = left ? std::min(*left, seconds) : seconds; };
    if (const auto minutes = limits.daily.minutes[size_t(now.weekday)]) {
        const std::int64_t allowance = (std::int64_t(*minutes) + today.extraMinutes) * 60;
        if (today.seconds >= allowance)
            status.closed = Closed::TimeUp;
        closesIn(std::max<std::int64_t>(0, allowance - today.seconds));
    }
    if (const auto& bedtime = limits.bedtime.bedtime) {
        if (!InBedtime(*bedtime, now.secondOfDay / 60))
            closesIn((std::int64_t(bedtime->from) * 60 - now.secondOfDay + 86400) % 86400);
        else if (today.seconds < today.bedtimeGrace)
            closesIn(today.bedtimeGrace - today.seconds);
        else if (status.closed == Closed::No)
            status.closed = Closed::Bedtime;
    }
    status.secondsLeft = status.closed == Closed::No ? left : std::optional<std::int64_t>(0);
    return status;
}

wxString TimeTodayText(std::int64_t usedSeconds, const TimeStatus& status)
{
    const auto minutes = [](std::int64_t count) {
        return wxString::Format(wxPLURAL("%s minute", "%s minutes", count), LocalNumber(count));
    };
    const wxString used = wxString::Format(_("Used today: %s."), minutes(usedSeconds / 60)) + " ";
    switch (status.closed) {
    case Closed::TimeUp:
        return used + _("Today's time is used up.");
    case Closed::Bedtime:
        return used + _("It is bedtime.");
    case Closed::Unreachable:
        return _("The time kept safe on this computer cannot be reached now.");
    case Closed::No:
        break;
    }
    return used + (status.secondsLeft ? wxString::Format(_("Left today: %s."), minutes((*status.secondsLeft + 59) / 60))
                                      : _("No limit today."));
}

wxString WhenOpenAgain(const TimeLimits& limits, Closed closed, const LocalTime& now)
{
    // Whole phrases, so that each language can say them its own way.
    static const char* const kOnWeekday[] = {wxTRANSLATE("on Monday"),   wxTRANSLATE("on Tuesday"),
                                             wxTRANSLATE("on Wednesday"), wxTRANSLATE("on Thursday"),
                                             wxTRANSLATE("on Friday"),   wxTRANSLATE("on Saturday"),
                                             wxTRANSLATE("on Sunday")};
    // The first moment from now on that neither a used or empty allowance
    // nor the bedtime holds browsing closed.
    for (int ahead = closed == Closed::TimeUp ? 1 : 0; ahead <= 7; ++ahead) {
        const int weekday = (now.weekday + ahead) % 7;
        if (limits.daily.minutes[size_t(weekday)] == 0)
            continue;
        int opens = ahead == 0 ? now.secondOfDay / 60 : 0;
        if (limits.bedtime.bedtime && InBedtime(*limits.bedtime.bedtime, opens))
            opens = limits.bedtime.bedtime->to;
        if (opens < (ahead == 0 ? now.secondOfDay / 60 : 0))
            continue;  // the bedtime ends tomorrow morning: looked at on the next day
        const wxString clock = LocalClock(opens);
        if (ahead == 0)
            return opens > 0 ? wxString::Format(_("at %s"), clock) : wxString();
        if (ahead == 1)
            return opens > 0 ? wxString::Format(_("tomorrow at %s"), clock) : _("tomorrow");
        const wxString day = wxGetTranslation(kOnWeekday[weekday]);
        // TRANSLATORS: a day ("on Monday"), then a time of day ("07:00").
        return opens > 0 ? wxString::Format(_("%s at %s"), day, clock) : day;
    }
    return _("when a grown-up says so");
}

wxArrayString MoreTimeTexts()
{
    wxArrayString texts;
    for (const wxString& text : {_("15 more minutes today"), _("30 more minutes today"), _("60 more minutes today"),
                                 _("No limits for the rest of today")})
        texts.Add(text);
    return texts;
}

bool MoreTimeLocked(MoreTime more, const LockedLimits& locks, const TimeLimits& limits, const LocalTime& now)
{
    // What each would loosen, as GiveMoreTime below gives it.
    const bool allowance = limits.daily.minutes[size_t(now.weekday)].has_value();
    const auto& bedtime = limits.bedtime.bedtime;
    const bool inBedtime = bedtime && InBedtime(*bedtime, now.secondOfDay / 60);
    if (more == MoreTime::NoLimitToday)
        return (locks.dailyMinutes && allowance) || (locks.bedtime && bedtime);
    return (locks.dailyMinutes && allowance) || (locks.bedtime && inBedtime);
}

DayUsage GiveMoreTime(DayUsage usage, MoreTime more, const TimeLimits& limits, const LocalTime& now)
{
    if (usage.day < now.day)
        usage = DayUsage{now.day};
    if (more == MoreTime::NoLimitToday) {
        usage.noLimit = true;
        return usage;
    }
    const int minutes = more == MoreTime::Minutes15 ? 15 : more == MoreTime::Minutes30 ? 30 : 60;
    if (const auto allowance = limits.daily.minutes[size_t(now.weekday)]) {
        // Time used past the allowance (a lowered allowance, the last tick)
        // is forgiven first, so that the child gets every minute given.
        const std::int64_t over = usage.seconds - (std::int64_t(*allowance) + usage.extraMinutes) * 60;
        if (over > 0)
            usage.extraMinutes += int((over + 59) / 60);
        usage.extraMinutes += minutes;
    }
    if (limits.bedtime.bedtime && InBedtime(*limits.bedtime.bedtime, now.secondOfDay / 60))
        usage.bedtimeGrace = std::max(usage.bedtimeGrace, usage.seconds) + minutes * 60;
    return usage;
}

std::optional<wxString> EndingNotes::Due(std::optional<std::int64_t> secondsLeft)
{
    if (!secondsLeft || *secondsLeft > 5 * 60) {
        m_fiveShown = m_oneShown = false;
        return std::nullopt;
    }
    if (*secondsLeft > 60) {
        m_oneShown = false;
        if (std::exchange(m_fiveShown, true))
            return std::nullopt;
        const int minutes = int((*secondsLeft + 59) / 60);
        return wxString::Format(wxPLURAL("%s minute left to play", "%s minutes left to play", minutes),
                                LocalNumber(minutes));
    }
    if (*secondsLeft <= 0 || std::exchange(m_oneShown, true))
        return std::nullopt;
    m_fiveShown = true;
    return wxString::Format(wxPLURAL("%s minute left to play", "%s minutes left to play", 1), LocalNumber(1));
}

UsageCounter::UsageCounter(DayUsage usage) : m_usage(std::move(usage))
{
    m_usage.seconds = std::max<std::int64_t>(0, m_usage.seconds);
}

bool UsageCounter::InUse(const Moment& moment)
{
    return moment.mediaPlaying || (moment.windowActive && moment.now - moment.lastInput < IdleAfter.count());
}

void UsageCounter::Tick(const Moment& moment)
{
    // A new calendar day starts from nothing; going back to an earlier day
    // (the clock moved back) keeps the later day's count.
    if (moment.day > m_usage.day) {
        m_usage = DayUsage{moment.day};
        m_lastTick = -1;
    }
    const bool counting = InUse(moment);
    // Only forward steps count, and never more than a tick's worth: a clock
    // moved back, or forward across a sleep, neither gives time nor takes it.
    // Counting goes on from wherever the clock now stands.
    if (counting && m_lastTick >= 0 && moment.now > m_lastTick)
        m_usage.seconds += std::min<std::int64_t>(moment.now - m_lastTick, MostPerTick.count());
    m_lastTick = counting ? moment.now : -1;
}
