#pragma once

#include "guard/GuardProtocol.h"
#include "guard/GuardStore.h"
#include "guard/ReportCounter.h"
#include "guard/TryPacer.h"
#include "settings/Settings.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Who called: the uid the bus gives for the caller's connection (never an
// argument), and that connection's unique name.
struct GuardCaller
{
    std::uint32_t uid = 0;
    std::string connection;
};

// Why a call was refused.
enum class GuardFault
{
    None,
    NotGuarded,  // the caller's account is not guarded
    Locked,      // a parent's command without the password on this connection
    Refused,     // the administrator locks it
    Invalid,     // an argument out of bounds
    Failed,      // the guard's store failed
};

template <class T>
struct GuardAnswer
{
    GuardFault fault = GuardFault::None;
    wxString message;  // why, for a fault
    T value{};

    bool Ok() const { return fault == GuardFault::None; }
};

struct UnlockResult
{
    GuardProtocol::UnlockOutcome outcome = GuardProtocol::UnlockOutcome::Wrong;
    std::int64_t waitSeconds = 0;  // before another try is checked
};

// What the guard does for each call, apart from the bus: it answers only for
// the caller's own account, checks the parent's password for the parent's
// commands (a connection that gave it stays open for UnlockLasts after its
// last such command), keeps the time by its own clocks, and holds the settings
// and the activity in its store. The administrator's file (under adminDirs)
// still gives defaults and locks, as it does for the user's own file.
class GuardService
{
public:
    using Clock = std::function<std::int64_t()>;
    static constexpr std::chrono::minutes UnlockLasts{15};

    // monotonic: microseconds that only go forward; wall: seconds since 1970.
    GuardService(GuardStore& store, std::vector<std::filesystem::path> adminDirs, Clock monotonic, Clock wall);

    // Whether the caller's account is guarded.
    GuardAnswer<bool> Hello(const GuardCaller& caller);

    // Every setting of the account but the password.
    GuardAnswer<std::map<wxString, wxString>> SettingsOf(const GuardCaller& caller);

    GuardAnswer<UnlockResult> Unlock(const GuardCaller& caller, const wxString& password);
    void Lock(const GuardCaller& caller) { m_unlocked.erase(caller.connection); }

    // A parent's command: only keys of the key table, the password only as a hash.
    GuardAnswer<bool> SetSetting(const GuardCaller& caller, const wxString& key, const wxString& value);

    GuardAnswer<GuardTime> Time(const GuardCaller& caller);
    // The browser says whether its time is in use now, and on which site.
    GuardAnswer<GuardTime> Report(const GuardCaller& caller, bool inUse, const wxString& site);
    // A parent's command; choice is a MoreTime.
    GuardAnswer<GuardTime> GiveMoreTime(const GuardCaller& caller, unsigned choice);

    // The activity, recorded at the guard's time while the parent keeps it.
    GuardAnswer<bool> RecordVisit(const GuardCaller& caller, const wxString& address, const wxString& title,
                                  const wxString& site);
    // The title of the last page this connection recorded.
    GuardAnswer<bool> SetVisitTitle(const GuardCaller& caller, const wxString& title);
    GuardAnswer<bool> RecordBlocked(const GuardCaller& caller, const wxString& address);

    // Parent's commands.
    GuardAnswer<std::vector<BlockedVisit>> RecentBlocked(const GuardCaller& caller);
    GuardAnswer<std::vector<PageVisit>> VisitsOn(const GuardCaller& caller, const wxString& day);
    GuardAnswer<std::vector<BlockedVisit>> BlockedOn(const GuardCaller& caller, const wxString& day);
    GuardAnswer<std::vector<SiteTime>> SitesOn(const GuardCaller& caller, const wxString& day);
    GuardAnswer<std::vector<DayTime>> DayTotals(const GuardCaller& caller, const wxString& first,
                                                const wxString& last);
    GuardAnswer<bool> ClearActivity(const GuardCaller& caller);

    // The connection ended: what was kept for it goes.
    void Disconnected(const std::string& connection);

private:
    // The account's settings as the browser would read them.
    ::Settings AccountSettings(std::uint32_t uid) const;
    // Why the caller may not go on, or None.
    GuardFault Check(const GuardCaller& caller, bool parents, wxString& message);
    // The day's use after change, saved when it changed, and what it decides.
    using Change = std::function<GuardFault(DayUsage&, const SavedSettings&, const TimeLimits&, const LocalTime&)>;
    GuardAnswer<GuardTime> DecideAfter(const GuardCaller& caller, const Change& change, const wxString& site = wxString(),
                                       std::int64_t siteSeconds = 0);
    void RetainActivity(std::uint32_t uid, const SavedSettings& saved, const wxString& today);

    GuardStore& m_store;
    std::vector<std::filesystem::path> m_adminDirs;
    Clock m_monotonic;
    Clock m_wall;
    ReportCounter m_counter;
    TryPacer m_pacer;
    struct Unlocked
    {
        std::uint32_t uid = 0;
        std::int64_t lastUsed = 0;
    };
    std::map<std::string, Unlocked> m_unlocked;         // by connection
    std::map<std::string, std::int64_t> m_lastVisit;    // by connection: the row of its last page
    std::map<std::uint32_t, wxString> m_retainedOn;     // by account: the day and days of the last removal
};
