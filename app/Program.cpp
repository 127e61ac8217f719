#include "Program.h"

#include "about/frmAbout.h"
#include "activity/ActivityView.h"
#include "activityview/frmActivity.h"
#include "allowedsites/frmAllowedSites.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "dialogs/WindowFocus.h"
#include "guard/GuardedActivity.h"
#include "linksettings/frmSettings.h"
#include "locale/LocalForms.h"
#include "parents/KeepSafeBox.h"
#include "parents/frmParents.h"
#include "timelimits/frmTimeLimits.h"
#include "web/GrownUpChoice.h"
#include "web/SiteRules.h"
#include "web/ProgramPages.h"
#include "dialogs/Dialogs.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/webview.h>

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// Shows the window, made first when there is none, in front of the main
// window; returns it so that the caller can fill it with what is current.
template <typename Window, typename Make>
Window& ShowWindow(wxWeakRef<Window>& window, Make make, wxTopLevelWindow* owner)
{
    if (!window)
        window = make();
    ShowInFront(*window, owner);
    return *window;
}

// For the parent, above the page; the Time Limits window has the details.
wxString TimeProblemNote()
{
    return _("Today's time cannot be kept: see Time Limits");
}

// The program's page for browsing closed this way, saying when it opens again.
wxString TimeClosedPage(const TimeLimits& rules, Closed closed, const LocalTime& now)
{
    if (closed == Closed::Unreachable)
        return PausedPageUri();
    return TimeClosedPageUri(closed == Closed::Bedtime, WhenOpenAgain(rules, closed, now));
}

} // namespace

Program::Program(Settings settings, const wxString& programFolder, ActivityStore::Reporter report, Clock clock,
                 std::shared_ptr<GuardClient> guard)
    : m_settings(std::move(settings)),
      m_report(report ? std::move(report) : [](const wxString& message) {
          std::fprintf(stderr, "%s\n", message.utf8_str().data());
      }),
      m_programFolder(programFolder),
      m_clock(clock ? std::move(clock) : [] { return std::int64_t(std::time(nullptr)); }),
      m_guard(std::move(guard)),
      m_time(UsageFile(UsageFile::ForCurrentUser(), m_report), m_clock,
             [this](const wxString& problem) {
                 // A short note, not a dialog that would hold the child's window;
                 // the Time Limits window says why.
                 m_timeProblem = problem;
                 if (m_browser)
                     m_browser->ShowNote(TimeProblemNote());
             },
             TimeKeeper::FirstSave::Later),
      m_activity(
          [this]() -> std::unique_ptr<ActivityRecord> {
              auto own = [this] { return std::make_unique<ActivityStore>(ActivityStore::ForCurrentUser(), m_report); };
              if (!m_guard)
                  return own();
              return std::make_unique<GuardedActivity>(m_guard, own);
          },
          m_clock),
      m_grants(m_settings, m_clock)
{
    // Usually answered while the toolkit started: the guard is asked from the start.
    if (m_guard)
        StartGuardedTime();
    // The settings are read once, before anything else, so that the engine
    // starts on the first page's needs before the window is built.
    LoadSettings();
    const wxString first = FirstPage();
    WebBrowser::Prepare(first, m_loaded.SafeSearch);
    m_browser = new frmBrowser(*this, first);
    // Saved while the page's process starts. Where that fails, the day is used
    // up and ApplyTime below turns the first page into the time's-up page;
    // the page policy, asked only once the event loop runs, already knows.
    // A guarded account's usage file no longer counts: it is not written.
    if (!GuardedNow())
        m_time.SaveFirst();
    if (!m_timeProblem.empty())
        m_browser->ShowNote(TimeProblemNote());
    wxEvtHandler::AddFilter(this);
    EndOnSignals();
    // Not while the first page loads: the record opens once it is in, or has had time enough.
    m_afterStart.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_activity.Retain(); });
    m_afterStart.StartOnce(AfterStartAnywayMs);
    const auto firstPageIn = [this](wxWebViewEvent& event) {
        event.Skip();
        if (m_afterStart.IsRunning())
            m_afterStart.StartOnce(1);
    };
    m_browser->Browser().Control()->Bind(wxEVT_WEBVIEW_LOADED, firstPageIn);
    m_browser->Browser().Control()->Bind(wxEVT_WEBVIEW_ERROR, firstPageIn);
    ApplyTime();
    m_timeTick.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TickTime(); });
    m_timeTick.Start(TimeTickMs);
}

Program::~Program()
{
    m_timeTick.Stop();
    m_afterStart.Stop();
    for (const unsigned source : m_signalSources)
        g_source_remove(source);
    wxEvtHandler::RemoveFilter(this);
    Time().Save();
    // Windows still open (hidden ones, at the end of a run) go with the program.
    for (wxWindow* window : {static_cast<wxWindow*>(m_about.get()), static_cast<wxWindow*>(m_allowedSites.get()),
                             static_cast<wxWindow*>(m_timeLimits.get()), static_cast<wxWindow*>(m_activityWindow.get()),
                             static_cast<wxWindow*>(m_linkSettings.get()), static_cast<wxWindow*>(m_parents.get()),
                             static_cast<wxWindow*>(m_browser.get())})
        if (window)
            window->Destroy();
}

void Program::LoadSettings()
{
    const SavedSettings saved = m_settings.Read();
    const LoadedSettingsRecord before = std::exchange(m_loaded, saved.Loaded());
    m_grants.Stale();
    // A file that stops being readable does not lift limits already in force.
    if (!saved.Readable() && m_timeRulesRead && before.OnlyAllowedSites) {
        m_loaded.OnlyAllowedSites = true;
        m_loaded.AllowedSites = before.AllowedSites;
        m_loaded.AllowedToday = before.AllowedToday;
    }
    if (saved.Readable() || !m_timeRulesRead)
        Time().SetLimits(TimeLimits::Parse(m_loaded.DailyMinutes, m_loaded.Bedtime));
    m_timeRulesRead = m_timeRulesRead || saved.Readable();
    if (saved.Readable())
        m_activity.SetDaysKept(ActivityDaysKept(m_loaded.KeepActivityDays));
    // Not while the program starts: see the constructor.
    if (m_browser)
        m_activity.Retain();
    // The link settings window, when it exists, shows the start page as loaded;
    // it is built when first needed, not while the first page loads.
    if (m_linkSettings)
        m_linkSettings->SetStartPage(m_loaded.StartPage);
    if (m_browser) {
        m_browser->UseSettings(m_loaded);
        ApplyTime();
    }
}

std::shared_ptr<const SiteLimits> Program::Limits() const
{
    // At start-up the first ask comes after the view is created: reading many
    // rules then overlaps the start of the engine's processes.
    return m_grants.Limits(m_loaded);
}

void Program::TickTime()
{
    if (m_guard)
        m_guard->Poll([this] { GuardAnswered(); });
    const std::int64_t counted = Time().Tick(AnyWindowActive(), [this] {
        return m_browser && m_browser->Browser().PlayingMedia();
    });
    // The time counted now belongs to the page shown, by the same rules.
    m_activity.TimeCounted(Time().Usage().day, counted);
    // Today's grants end at midnight, in the engine's filter too.
    if (m_grants.DayChanged())
        LoadSettings();
    m_activity.Retain();
    ApplyTime();
    if (m_timeLimits && m_timeLimits->IsShown())
        m_timeLimits->ShowToday();
}

bool Program::AnyWindowActive()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && IsActiveWindow(*top))
            return true;
    return false;
}

int Program::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MOUSEWHEEL)
        Input();
    return Event_Skip;
}

void Program::EndOnSignals()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        m_signalSources.push_back(g_unix_signal_add(
            signal,
            [](gpointer self) -> gboolean {
                auto* program = static_cast<Program*>(self);
                // Saved before anything else can go wrong on the way out.
                program->Time().Save();
                if (program->m_browser)
                    program->m_browser->Close(true);
                return G_SOURCE_CONTINUE;
            },
            this));
}

wxString Program::FirstPage() const
{
    const TimeStatus status = Time().Status();
    return status.closed == Closed::No ? m_loaded.StartPage
                                       : TimeClosedPage(Time().Limits(), status.closed, Time().Now());
}

void Program::ApplyTime()
{
    if (!m_browser)
        return;
    const TimeStatus status = Time().Status();
    if (status.closed != Closed::No) {
        m_browser->CloseForTime(TimeClosedPage(Time().Limits(), status.closed, Time().Now()));
        return;
    }
    m_browser->OpenAfterTime();
    if (const auto note = Time().NoteDue())
        m_browser->ShowNote(*note);
}

void Program::ChildInput()
{
    Input();
}


bool Program::Locked(GrownUpChoice choice) const
{
    return GrownUpChoiceLocked(choice, m_settings.Read().Locks());
}

bool Program::Locked(MoreTime more) const
{
    return MoreTimeLocked(more, m_settings.Read().Locks(), Time().Limits(), Time().Now());
}

void Program::GiveMoreTime(MoreTime more)
{
    if (Locked(more))
        return;
    Time().GiveMoreTime(more);
    ApplyTime();
}

bool Program::AllowBlocked(const wxString& address, GrownUpChoice choice)
{
    if (!m_grants.Allow(address, choice))
        return false;
    LoadSettings();
    return true;
}

ActivityRecord& Program::Activity()
{
    return m_activity.Store();
}

void Program::PageShown(const wxString& address, const wxString& title)
{
    m_activity.PageShown(address, title);
    if (m_guardTime)
        m_guardTime->SetSite(SiteNameOf(address));
}

void Program::RecordBlocked(const wxString& address)
{
    m_activity.Blocked(address);
    if (m_allowedSites && m_allowedSites->IsShown())
        m_allowedSites->ShowSaved();
}

wxString Program::HelpPage() const
{
    // The page in the language of the program's texts, where the build made one.
    const wxString language = TextLanguage();
    const wxString translated = m_programFolder + "/help." + language + ".htm";
    return language != "en" && wxFileName::FileExists(translated) ? translated : m_programFolder + "/help.htm";
}

frmSettings& Program::LinkSettings()
{
    if (!m_linkSettings) {
        m_linkSettings = new frmSettings(m_settings, m_programFolder, [this] { LoadSettings(); });
        m_linkSettings->SetStartPage(m_loaded.StartPage);
    }
    return *m_linkSettings;
}

void Program::TellParentOnce(wxWindow* over)
{
    const wxString problem = WebBrowser::SandboxProblem();
    if (problem.empty() || std::exchange(m_parentTold, true))
        return;
    ShowMessage(problem, MessageButtons::OK, _("Web pages without their sandbox"), over);
}

void Program::ShowParents()
{
    TellParentOnce(&ShowWindow(
        m_parents,
        [this] {
            if (!m_guard)
                return new frmParents(m_settings);
            const KeepSafe keepSafe = KeepSafeHere();
            return new frmParents(m_settings, &keepSafe);
        },
        m_browser.get()));
}

void Program::ShowLinkSettings()
{
    TellParentOnce(&ShowWindow(m_linkSettings, [this] { return &LinkSettings(); }, m_browser.get()));
}

void Program::ShowAllowedSites()
{
    ShowWindow(m_allowedSites, [this] {
        return new frmAllowedSites(m_settings, [this] { LoadSettings(); },
                                   [this] { return Activity().RecentBlocked(); });
    }, m_browser.get()).ShowSaved();
    TellParentOnce(m_allowedSites);
}

void Program::ShowTimeLimits()
{
    ShowWindow(m_timeLimits, [this] {
        return new frmTimeLimits(
            m_settings, [this] { LoadSettings(); },
            [this] {
                frmTimeLimits::Today today{Time().Usage().seconds, Time().Status()};
                if (GuardedNow())
                    today.fileProblem = m_guardTime->Problem();
                else if (!m_time.Saving() || m_time.UsedUpAtStart())
                    today.fileProblem = m_timeProblem;
                for (size_t n = 0; n < today.moreTimeLocked.size(); ++n)
                    today.moreTimeLocked[n] = Locked(static_cast<MoreTime>(n));
                return today;
            },
            [this](MoreTime more) { GiveMoreTime(more); });
    }, m_browser.get()).ShowSaved();
    TellParentOnce(m_timeLimits);
}

void Program::ShowActivity()
{
    ShowWindow(m_activityWindow, [this] {
        return new frmActivity(
            m_settings, Activity(), [this] { return Time().Now().day; }, [this] { LoadSettings(); },
            [this](const wxString& address) { AllowBlocked(address, GrownUpChoice::AllowSiteAlways); });
    }, m_browser.get()).ShowToday();
    TellParentOnce(m_activityWindow);
}

void Program::ShowAbout()
{
    // A closed About window is discarded, even while it waits to be deleted;
    // the next one is built anew.
    if (m_about && wxPendingDelete.Member(m_about.get()))
        m_about = nullptr;
    ShowWindow(m_about, [this] {
        return new frmAbout(
            [this] {
                if (m_browser)
                    m_browser->mnuHelp_Click();
            },
            [this](const wxString& address) {
                if (m_browser)
                    m_browser->OpenAddress(address);
            });
    }, m_browser.get());
}
