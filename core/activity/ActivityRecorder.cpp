#include "activity/ActivityRecorder.h"

#include "activity/ActivityView.h"
#include "time/TimeRules.h"
#include "web/SiteRules.h"

ActivityRecorder::ActivityRecorder(OpenStore open, Clock clock) : m_open(std::move(open)), m_clock(std::move(clock)) {}

ActivityRecord& ActivityRecorder::Store()
{
    if (!m_store)
        m_store = m_open();
    return *m_store;
}

void ActivityRecorder::Retain()
{
    if (!m_daysKept)
        return;
    const wxString today = LocalTimeAt(m_clock()).day;
    const wxString done = today + wxString::Format(" %d", *m_daysKept);
    if (done != m_retainedOn && Store().RemoveBefore(FirstDayKept(today, *m_daysKept)))
        m_retainedOn = done;
}

void ActivityRecorder::PageShown(const wxString& address, const wxString& title)
{
    if (address == m_visitAddress) {
        if (title != m_visitTitle && m_visit)
            Store().SetVisitTitle(m_visit, title);
        m_visitTitle = title;
        return;
    }
    m_visitAddress = address;
    m_visitTitle = title;
    m_visit = 0;
    const wxString site = SiteNameOf(address);
    if (site.empty() || !Keeping())
        return;
    const std::int64_t now = m_clock();
    m_visit = Store().RecordVisit({now, address, title, site}, LocalTimeAt(now).day);
}

void ActivityRecorder::TimeCounted(const wxString& day, std::int64_t seconds)
{
    const wxString site = SiteNameOf(m_visitAddress);
    if (seconds > 0 && !site.empty() && Keeping())
        Store().AddSiteTime(day, site, seconds);
}

void ActivityRecorder::Blocked(const wxString& address)
{
    const std::int64_t now = m_clock();
    if (Keeping())
        Store().RecordBlocked(address, now, LocalTimeAt(now).day);
}
