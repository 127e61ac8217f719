#include "web/SiteGrants.h"

#include "time/TimeRules.h"

SiteGrants::SiteGrants(const Settings& settings, Clock clock) : m_settings(settings), m_clock(std::move(clock)) {}

wxString SiteGrants::Today() const
{
    return LocalTimeAt(m_clock()).day;
}

bool SiteGrants::Allow(const wxString& address, GrownUpChoice choice)
{
    const SavedSettings saved = m_settings.Read();
    // A locked list takes no site in through a key the administrator left open.
    if (GrownUpChoiceLocked(choice, saved.Locks()))
        return false;
    switch (choice) {
    case GrownUpChoice::AllowSiteAlways:
        m_settings.SetAllowedSites((saved.AllowedSites() + " " + SiteRuleFor(address)).Trim(false));
        break;
    case GrownUpChoice::AllowSiteToday:
        m_settings.SetAllowedToday(AddRuleForToday(saved.AllowedToday(), Today(), SiteRuleFor(address)));
        break;
    case GrownUpChoice::AllowPageOnly:
        m_pageRules += " " + PageRuleFor(address);
        break;
    case GrownUpChoice::KeepBlocked:
        return false;
    }
    m_stale = true;
    return true;
}

std::shared_ptr<const SiteLimits> SiteGrants::Limits(const LoadedSettingsRecord& loaded) const
{
    const wxString today = Today();
    if (m_stale || today != m_limitsDay) {
        m_limits = SiteLimitsOf(loaded, today, m_pageRules);
        m_limitsDay = today;
        m_stale = false;
    }
    return m_limits;
}

bool SiteGrants::DayChanged() const
{
    return !m_limitsDay.empty() && m_limitsDay != Today();
}
