#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

// An address the allowed-sites mode kept from the child.
struct BlockedVisit
{
    std::int64_t at = 0;  // seconds since 1970, UTC
    wxString address;
};

// A page the child opened.
struct PageVisit
{
    std::int64_t at = 0;
    wxString address;
    wxString title;
    wxString site;
};

// Time spent, by site or by day.
struct SiteTime
{
    wxString site;
    std::int64_t seconds = 0;
};
struct DayTime
{
    wxString day;  // "YYYY-MM-DD", local time
    std::int64_t seconds = 0;
};

// Where the activity is kept: the user's own database, or the guard service.
// Each record carries the local calendar day it belongs to.
class ActivityRecord
{
public:
    virtual ~ActivityRecord() = default;

    // Each returns false (or 0) when nothing was recorded.
    virtual bool RecordBlocked(const wxString& address, std::int64_t at, const wxString& day) = 0;
    // Returns the visit's row, for the title that arrives later; 0 when not recorded.
    virtual std::int64_t RecordVisit(const PageVisit& visit, const wxString& day) = 0;
    virtual bool SetVisitTitle(std::int64_t visit, const wxString& title) = 0;
    virtual bool AddSiteTime(const wxString& day, const wxString& site, std::int64_t seconds) = 0;

    // The newest blocked addresses, newest first.
    virtual std::vector<BlockedVisit> RecentBlocked() const = 0;

    // One day's records: pages and blocked addresses newest first, sites by most time.
    virtual std::vector<PageVisit> VisitsOn(const wxString& day) const = 0;
    virtual std::vector<BlockedVisit> BlockedOn(const wxString& day) const = 0;
    virtual std::vector<SiteTime> SitesOn(const wxString& day) const = 0;

    // The time of each day from first to last (both included) that has any, oldest first.
    virtual std::vector<DayTime> DayTotals(const wxString& first, const wxString& last) const = 0;

    // Removes every record of a day before the given one; with an empty day, all.
    virtual bool RemoveBefore(const wxString& day) = 0;

    // The parent's Clear: removes everything.
    virtual bool Clear() { return RemoveBefore(wxString()); }
};
