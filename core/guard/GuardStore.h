#pragma once

#include "activity/ActivityRecord.h"
#include "time/TimeRules.h"

#include <wx/string.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Everything of a guarded account, as the user's own files held it, for
// moving it into the guard at once.
struct AccountData
{
    std::map<wxString, wxString> settings;  // every key of [Settings], the password included
    std::vector<DayUsage> days;
    struct Visit
    {
        PageVisit visit;
        wxString day;
    };
    std::vector<Visit> visits;
    struct Blocked
    {
        BlockedVisit blocked;
        wxString day;
    };
    std::vector<Blocked> blocked;
    struct Time
    {
        wxString day;
        SiteTime time;
    };
    std::vector<Time> siteTimes;
};

// The guard's state: one SQLite database ("guard.sqlite", WAL, with a schema
// version) in a folder only its owner may enter. It holds, per guarded account
// (by uid), every setting, each day's use and the activity. Nothing is cached:
// every read sees the database, so an administrator's import is seen at once.
class GuardStore
{
public:
    static constexpr int SchemaVersion = 1;
    static constexpr int KeptBlocked = 200;      // as many as the Allowed Sites window lists
    static constexpr int MaxRows = 100000;       // visits, and blocked addresses, per account
    static constexpr std::size_t DaysKept = 14;  // days of use per account, nearest to the day saved

    // Opens or creates the database in the folder, which is created when
    // missing and made private (0700) either way.
    explicit GuardStore(const std::filesystem::path& folder);
    ~GuardStore();
    GuardStore(const GuardStore&) = delete;
    GuardStore& operator=(const GuardStore&) = delete;

    static std::filesystem::path FileIn(const std::filesystem::path& folder);

    // False, with Problem() saying why, when the database could not be opened.
    bool Ready() const { return m_db != nullptr; }
    const wxString& Problem() const { return m_problem; }

    // Whether the account is guarded; nothing when that cannot be read.
    std::optional<bool> Guarded(std::uint32_t uid);

    // Guards the account with everything its own files held, replacing
    // whatever the store had of it, in one transaction.
    bool Import(std::uint32_t uid, const AccountData& data, std::int64_t now);

    // Everything the store holds of the account, for giving it back to the
    // account's own files; and the account forgotten: it is no longer guarded.
    std::optional<AccountData> Export(std::uint32_t uid);
    bool Release(std::uint32_t uid);

    // Every setting of the account by key, the password included.
    std::optional<std::map<wxString, wxString>> Settings(std::uint32_t uid);
    bool SetSetting(std::uint32_t uid, const wxString& key, const wxString& value);

    // The day's use, or a fresh day. A later day's count (the clock moved
    // back) is never left behind: today counts from at least that much.
    std::optional<DayUsage> Usage(std::uint32_t uid, const wxString& today);

    // Saves the day's use, and the seconds counted on the site (when there
    // is one), in one transaction.
    bool SaveUsage(std::uint32_t uid, const DayUsage& usage, const wxString& site = wxString(),
                   std::int64_t siteSeconds = 0);

    // The activity of an account, as ActivityStore keeps a user's.
    std::int64_t RecordVisit(std::uint32_t uid, const PageVisit& visit, const wxString& day);
    // Only a visit of that account gets the title.
    bool SetVisitTitle(std::uint32_t uid, std::int64_t visit, const wxString& title);
    bool RecordBlocked(std::uint32_t uid, const BlockedVisit& blocked, const wxString& day);
    std::vector<BlockedVisit> RecentBlocked(std::uint32_t uid);
    std::vector<PageVisit> VisitsOn(std::uint32_t uid, const wxString& day);
    std::vector<BlockedVisit> BlockedOn(std::uint32_t uid, const wxString& day);
    std::vector<SiteTime> SitesOn(std::uint32_t uid, const wxString& day);
    std::vector<DayTime> DayTotals(std::uint32_t uid, const wxString& first, const wxString& last);
    // Every record of a day before the given one; with an empty day, all.
    bool RemoveActivityBefore(std::uint32_t uid, const wxString& day);

private:
    class Statement;
    bool Open(const std::filesystem::path& file);
    bool Migrate();
    bool Exec(const char* sql);
    sqlite3_stmt* Prepared(const char* sql);
    bool Fail();
    // Runs body in one transaction, kept only when body returns true.
    bool Transaction(const std::function<bool()>& body);
    bool Prune(std::uint32_t uid);
    bool AddSiteTime(std::uint32_t uid, const wxString& day, const wxString& site, std::int64_t seconds);

    sqlite3* m_db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_statements;  // by their SQL text, finalized on close
    std::map<std::uint32_t, int> m_insertsSincePrune;
    std::map<std::uint32_t, wxString> m_daySaved;  // the last day each account's use was saved for
    wxString m_problem;
};
