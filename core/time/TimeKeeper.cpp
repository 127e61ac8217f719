#include "time/TimeKeeper.h"

#include <wx/translation.h>

TimeKeeper::TimeKeeper(UsageFile file, Clock clock, Reporter fileProblem, FirstSave first)
    : m_file(std::move(file)),
      m_clock(std::move(clock)),
      m_fileProblem(std::move(fileProblem)),
      m_counter(DayUsage{LocalTimeAt(m_clock()).day}),
      m_lastInput(m_clock())
{
    const std::optional<DayUsage> loaded = m_file.Load(m_counter.Usage().day);
    m_loaded = loaded.has_value();
    if (loaded)
        m_counter.SetUsage(*loaded);
    // Known at once: the limits about to be set use up the day before any first page is chosen.
    m_useUpToday = !m_loaded;
    if (first == FirstSave::Now)
        SaveFirst();
}

void TimeKeeper::SaveFirst()
{
    // Written back at once: this also tells whether the day can be kept at all.
    if (m_loaded && SaveNow())
        return;
    m_useUpToday = true;
    if (m_limitsSet)
        UseUpDay();
    Tell(wxString::Format(_("%s Today counts as used up; more time can still be given."), m_file.Problem()));
}

void TimeKeeper::SetLimits(const TimeLimits& limits)
{
    m_limits = limits;
    // The day is used up once, when the first limits are known; time the
    // parent gives afterwards counts as usual.
    if (m_useUpToday && !m_limitsSet)
        UseUpDay();
    m_limitsSet = true;
}

void TimeKeeper::UseUpDay()
{
    DayUsage usage = m_counter.Usage();
    const LocalTime now = Now();
    if (const auto minutes = m_limits.daily.minutes[size_t(now.weekday)]; minutes && usage.day >= now.day)
        usage.seconds = std::max<std::int64_t>(usage.seconds, (std::int64_t(*minutes) + usage.extraMinutes) * 60);
    m_counter.SetUsage(usage);
}

std::int64_t TimeKeeper::Tick(bool windowActive, const std::function<bool()>& mediaPlaying)
{
    const std::int64_t now = m_clock();
    UsageCounter::Moment moment{now, LocalTimeAt(now).day, windowActive, m_lastInput, false};
    if (!UsageCounter::InUse(moment) && mediaPlaying)
        moment.mediaPlaying = mediaPlaying();
    const DayUsage before = m_counter.Usage();
    m_counter.Tick(moment);
    const DayUsage& after = m_counter.Usage();
    Save();
    return after.seconds - (after.day == before.day ? before.seconds : 0);
}

TimeStatus TimeKeeper::Status() const
{
    return DecideTime(m_limits, m_counter.Usage(), Now());
}

void TimeKeeper::GiveMoreTime(MoreTime more)
{
    m_counter.SetUsage(::GiveMoreTime(m_counter.Usage(), more, m_limits, Now()));
    Save();
}

void TimeKeeper::Save()
{
    if (m_counter.Usage() == m_saved && m_saving)
        return;
    const bool wasSaving = m_saving;
    if (!SaveNow() && wasSaving)
        Tell(wxString::Format(_("%s Today's time is still counted while the program runs."), m_file.Problem()));
}

void TimeKeeper::Tell(const wxString& problem) const
{
    if (m_fileProblem)
        m_fileProblem(problem);
}

bool TimeKeeper::SaveNow()
{
    const std::optional<DayUsage> merged = m_file.Save(m_counter.Usage());
    m_saving = merged.has_value();
    if (!merged)
        return false;
    // Another copy may have counted more: its count holds here too.
    if (merged->day == m_counter.Usage().day)
        m_counter.SetUsage(*merged);
    m_saved = *merged;
    return true;
}
