#pragma once

#include "activity/ActivityRecorder.h"
#include "browser/BrowserHost.h"
#include "guard/GuardClient.h"
#include "guard/GuardedTime.h"
#include "time/TimeKeeper.h"
#include "web/SiteGrants.h"

#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class frmAbout;
class frmActivity;
class frmAllowedSites;
class frmBrowser;
class frmParents;
class frmSettings;
class frmTimeLimits;
class wxWindow;

// The program: it owns the settings, the time keeper and the windows, creates
// each window when it is first needed, and hands each what it needs. No window
// reaches another except through it.
class Program : public BrowserHost, public wxEventFilter
{
public:
    // programFolder holds the help page and receives copies of chosen pictures.
    // Creates the main window, whose start-up loads the settings and the start page.
    // report tells the user about problems with the activity record and the
    // time-use file. clock gives the time (seconds since 1970); tests pass their own.
    // guard: the guard service's client; while it says the account is guarded,
    // the time and the activity go through it (settings hold by it are the
    // Settings' own business).
    using Clock = std::function<std::int64_t()>;
    static constexpr int TimeTickMs = std::chrono::milliseconds(TimeTick).count();
    // The activity record opens when the first page is in, or this long after the start.
    static constexpr int AfterStartAnywayMs = 1500;
    Program(Settings settings, const wxString& programFolder, ActivityStore::Reporter report = nullptr,
            Clock clock = nullptr, std::shared_ptr<GuardClient> guard = nullptr);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmBrowser& Browser() const { return *m_browser; }

    // The link settings window, created hidden with the loaded start page when
    // it does not exist yet.
    frmSettings& LinkSettings();

    // The other windows while they exist, else nullptr.
    frmParents* Parents() const { return m_parents.get(); }
    frmAbout* About() const { return m_about.get(); }
    frmAllowedSites* AllowedSites() const { return m_allowedSites.get(); }
    frmTimeLimits* TimeLimitsWindow() const { return m_timeLimits.get(); }
    frmActivity* ActivityWindow() const { return m_activityWindow.get(); }
    // The activity record, opened when first needed, or just after start-up.
    ActivityRecord& Activity();

    // Counts the time since the last tick, saves it, and opens or closes
    // browsing. A timer calls it every TimeTickMs.
    void TickTime();
    const DayUsage& UsageToday() const { return Time().Usage(); }

    // Whether one of the program's windows (a prompt too) is the active one.
    static bool AnyWindowActive();

    // BrowserHost
    const Settings& ProgramSettings() const override { return m_settings; }
    void LoadSettings() override;
    const LoadedSettingsRecord& LoadedSettings() const override { return m_loaded; }
    std::shared_ptr<const SiteLimits> Limits() const override;
    bool AllowBlocked(const wxString& address, GrownUpChoice choice) override;
    bool Locked(GrownUpChoice choice) const override;
    bool Locked(MoreTime more) const override;
    void RecordBlocked(const wxString& address) override;
    void PageShown(const wxString& address, const wxString& title) override;
    void ChildInput() override;
    void GiveMoreTime(MoreTime more) override;
    wxString HelpPage() const override;
    void ShowParents() override;
    void ShowLinkSettings() override;
    void ShowAllowedSites() override;
    void ShowTimeLimits() override;
    void ShowActivity() override;
    void ShowAbout() override;

    // wxEventFilter: keys and clicks in any of the program's windows are the child's input.
    int FilterEvent(wxEvent& event) override;

private:
    // The page to show first, as the settings were loaded: the start page, or
    // the time's-up page while browsing is closed.
    wxString FirstPage() const;

    // Puts the time limits into effect: the time's-up page, or browsing
    // again, and the notes before the end.
    void ApplyTime();
    // Once a run, over the first of the parent's windows shown: why pages run
    // without the engine's sandbox here, if they do. The child is not told.
    void TellParentOnce(wxWindow* over);

    // Saves the day's use on SIGTERM, SIGINT and SIGHUP, then ends the program.
    void EndOnSignals();

    // Whoever keeps the time now: the guard while the account is guarded, else the usage file.
    bool GuardedNow() const { return m_guardTime && m_guard->Guarded(); }
    Timekeeping& Time() { return GuardedNow() ? static_cast<Timekeeping&>(*m_guardTime) : m_time; }
    const Timekeeping& Time() const { return GuardedNow() ? static_cast<const Timekeeping&>(*m_guardTime) : m_time; }
    void Input();
    // With the guard: waits for its first answer and makes its time keeper.
    void StartGuardedTime();
    // The Parental Controls window's check box that moves the settings into the guard.
    struct KeepSafe KeepSafeHere();
    // The guard answered a report or a question, or failed to: the settings
    // are read again when it came back, went away or the account's guarding changed.
    void GuardAnswered();

    Settings m_settings;
    ActivityStore::Reporter m_report;
    wxString m_programFolder;
    Clock m_clock;
    std::shared_ptr<GuardClient> m_guard;
    std::unique_ptr<GuardedTime> m_guardTime;
    bool m_guardReachable = false;
    bool m_guardedMode = false;
    // Before m_time, whose start may already report a problem with its file.
    wxWeakRef<frmBrowser> m_browser;
    wxString m_timeProblem;  // for the parent's note and the Time Limits window
    TimeKeeper m_time;
    ActivityRecorder m_activity;
    SiteGrants m_grants;
    bool m_timeRulesRead = false;  // the time limits came from a readable file
    bool m_parentTold = false;     // about the engine's sandbox
    std::vector<unsigned> m_signalSources;
    wxTimer m_timeTick;
    wxTimer m_afterStart;
    LoadedSettingsRecord m_loaded;
    wxWeakRef<frmParents> m_parents;
    wxWeakRef<frmSettings> m_linkSettings;
    wxWeakRef<frmAbout> m_about;
    wxWeakRef<frmAllowedSites> m_allowedSites;
    wxWeakRef<frmTimeLimits> m_timeLimits;
    wxWeakRef<frmActivity> m_activityWindow;
};
