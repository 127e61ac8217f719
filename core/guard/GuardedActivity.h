#pragma once

#include "guard/GuardClient.h"

#include <functional>
#include <memory>

// The activity of the running program: kept by the guard while the account is
// guarded, else in the user's own store, opened when first needed. The guard
// stamps each record with its own time, counts the time on each site from the
// time reports, and removes old days itself, so those calls do nothing here.
class GuardedActivity : public ActivityRecord
{
public:
    using OpenOwn = std::function<std::unique_ptr<ActivityRecord>()>;
    GuardedActivity(std::shared_ptr<GuardClient> client, OpenOwn openOwn);

    bool RecordBlocked(const wxString& address, std::int64_t at, const wxString& day) override;
    std::int64_t RecordVisit(const PageVisit& visit, const wxString& day) override;
    bool SetVisitTitle(std::int64_t visit, const wxString& title) override;
    bool AddSiteTime(const wxString& day, const wxString& site, std::int64_t seconds) override;
    std::vector<BlockedVisit> RecentBlocked() const override;
    std::vector<PageVisit> VisitsOn(const wxString& day) const override;
    std::vector<BlockedVisit> BlockedOn(const wxString& day) const override;
    std::vector<SiteTime> SitesOn(const wxString& day) const override;
    std::vector<DayTime> DayTotals(const wxString& first, const wxString& last) const override;
    bool RemoveBefore(const wxString& day) override;
    bool Clear() override;

private:
    bool Guarded() const { return m_client->Guarded(); }
    ActivityRecord& Own() const;

    std::shared_ptr<GuardClient> m_client;
    OpenOwn m_openOwn;
    mutable std::unique_ptr<ActivityRecord> m_own;
};
