#pragma once

#include "activity/ActivityRecord.h"

#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// What the child did, for the parent: a local SQLite database of its own
// ("activity.sqlite" beside the settings), never shown on the child's screen.
// Each record carries the local calendar day it belongs to.
// A damaged database is set aside with a timestamp and a new one started; one
// that cannot be written (a full disk, a read-only folder) pauses recording,
// and browsing goes on. Each problem is told once.
class ActivityStore : public ActivityRecord
{
public:
    static constexpr int SchemaVersion = 2;
    static constexpr int KeptBlocked = 200;       // as many as RecentBlocked lists
    static constexpr int MaxRows = 100000;        // of visits, and of blocked addresses: a page that loops stays bounded

    using Reporter = std::function<void(const wxString& message)>;
    ActivityStore(std::filesystem::path file, Reporter report);
    ~ActivityStore();
    ActivityStore(const ActivityStore&) = delete;
    ActivityStore& operator=(const ActivityStore&) = delete;

    // activity.sqlite in the user's settings folder.
    static std::filesystem::path ForCurrentUser();

    // Each returns false (or 0) while recording is paused.
    bool RecordBlocked(const wxString& address, std::int64_t at, const wxString& day) override;
    // Returns the visit's row, for the title that arrives later; 0 when not recorded.
    std::int64_t RecordVisit(const PageVisit& visit, const wxString& day) override;
    bool SetVisitTitle(std::int64_t visit, const wxString& title) override;
    bool AddSiteTime(const wxString& day, const wxString& site, std::int64_t seconds) override;

    // The newest KeptBlocked, newest first.
    std::vector<BlockedVisit> RecentBlocked() const override;

    // One day's records: pages and blocked addresses newest first, sites by most time.
    std::vector<PageVisit> VisitsOn(const wxString& day) const override;
    std::vector<BlockedVisit> BlockedOn(const wxString& day) const override;
    std::vector<SiteTime> SitesOn(const wxString& day) const override;

    // The time of each day from first to last (both included) that has any, oldest first.
    std::vector<DayTime> DayTotals(const wxString& first, const wxString& last) const override;

    // Removes every record of a day before the given one; with an empty day, all.
    bool RemoveBefore(const wxString& day) override;

private:
    bool Open();
    void Close();
    bool Migrate();
    void Pause(const wxString& why);
    bool Run(sqlite3_stmt* statement);

    std::filesystem::path m_file;
    Reporter m_report;
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;  // finalized on close
    sqlite3_stmt* m_insertBlocked = nullptr;
    sqlite3_stmt* m_pruneBlocked = nullptr;
    sqlite3_stmt* m_recentBlocked = nullptr;
    sqlite3_stmt* m_insertVisit = nullptr;
    sqlite3_stmt* m_pruneVisits = nullptr;
    sqlite3_stmt* m_setTitle = nullptr;
    sqlite3_stmt* m_addTime = nullptr;
    sqlite3_stmt* m_visitsOn = nullptr;
    sqlite3_stmt* m_blockedOn = nullptr;
    sqlite3_stmt* m_sitesOn = nullptr;
    sqlite3_stmt* m_dayTotals = nullptr;
    bool m_paused = false;
};
