#pragma once

#include "settings/Settings.h"
#include "web/GrownUpChoice.h"
#include "web/PagePolicy.h"

#include <cstdint>
#include <functional>
#include <memory>

// The sites a parent lets in from a blocked page or the activity view, and the
// limits they make with the settings: a site allowed always or for today is
// written to the settings, a page alone is kept for this run. Today's grants
// end at midnight, also in a program that runs through it. A choice that would
// loosen what the administrator locked is refused.
class SiteGrants
{
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970

    SiteGrants(const Settings& settings, Clock clock);

    // False when nothing was allowed: the address stays blocked, or a lock holds.
    bool Allow(const wxString& address, GrownUpChoice choice);

    // The limits of the loaded settings and this run's pages, made again
    // after Stale() or when the day changes; null while the mode is off.
    std::shared_ptr<const SiteLimits> Limits(const LoadedSettingsRecord& loaded) const;

    // The settings were loaded again.
    void Stale() { m_stale = true; }

    // Whether the limits were made on another day than today.
    bool DayChanged() const;

private:
    wxString Today() const;

    const Settings& m_settings;
    Clock m_clock;
    wxString m_pageRules;  // pages allowed until the program ends
    mutable std::shared_ptr<const SiteLimits> m_limits;
    mutable bool m_stale = true;
    mutable wxString m_limitsDay;  // today's grants in m_limits are of this day
};
