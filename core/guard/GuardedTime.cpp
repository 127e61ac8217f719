#include "guard/GuardedTime.h"

#include <ctime>

GuardedTime::GuardedTime(std::shared_ptr<GuardClient> client, Clock monotonic, std::function<void()> answered,
                         Reporter report)
    : m_client(std::move(client)),
      m_monotonic(std::move(monotonic)),
      m_answered(std::move(answered)),
      m_report(std::move(report)),
      m_lastInput(m_monotonic())
{
    // The first answer usually brought the time along.
    m_time = m_client->TakeFirstTime();
    if (!m_time && m_client->Guarded())
        Refresh();
}

GuardedTime::~GuardedTime() = default;

void GuardedTime::Refresh()
{
    wxString problem;
    std::optional<GuardTime> time = m_client->Time(problem);
    Take(std::move(time), problem);
}

void GuardedTime::Take(std::optional<GuardTime> time, const wxString& problem)
{
    m_time = std::move(time);
    m_problem = m_time ? wxString() : problem;
}

std::int64_t GuardedTime::Tick(bool windowActive, const std::function<bool()>& mediaPlaying)
{
    // Idle by the monotonic clock: a clock moved in this process changes nothing.
    bool inUse = windowActive && m_monotonic() - m_lastInput < UsageCounter::IdleAfter.count();
    if (!inUse && mediaPlaying)
        inUse = mediaPlaying();
    const std::weak_ptr<int> alive = m_alive;
    m_client->ReportTime(inUse, m_site, [this, alive](std::optional<GuardTime> time, const wxString& problem) {
        if (alive.expired())
            return;
        Take(std::move(time), problem);
        if (m_answered)
            m_answered();
    });
    return 0;
}

TimeStatus GuardedTime::Status() const
{
    if (!m_time)
        return {Closed::Unreachable, 0};
    return m_time->status;
}

LocalTime GuardedTime::Now() const
{
    return m_time ? m_time->now : LocalTimeAt(std::time(nullptr));
}

void GuardedTime::GiveMoreTime(MoreTime more)
{
    wxString problem;
    std::optional<GuardTime> time = m_client->GiveMoreTime(more, problem);
    if (time)
        Take(std::move(time), problem);
    else if (m_report)
        m_report(problem);
}
