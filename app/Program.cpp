#include "Program.h"

#include "about/frmAbout.h"
#include "activity/ActivityView.h"
#include "activityview/frmActivity.h"
#include "allowedsites/frmAllowedSites.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "linksettings/frmSettings.h"
#include "parents/frmParents.h"
#include "timelimits/frmTimeLimits.h"
#include "web/GrownUpChoice.h"
#include "web/ProgramPages.h"

#include <wx/app.h>
#include <wx/webview.h>

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

// The program's page for browsing closed this way, saying when it opens again.
wxString TimeClosedPage(const TimeLimits& rules, Closed closed, const LocalTime& now)
{
    return TimeClosedPageUri(closed == Closed::Bedtime, WhenOpenAgain(rules, closed, now));
}

} // namespace

Program::Program(Settings settings, const wxString& programFolder, ActivityStore::Reporter report, Clock clock)
    : m_settings(std::move(settings)),
      m_report(report ? std::move(report) : [](const wxString& message) {
          std::fprintf(stderr, "%s\n", message.utf8_str().data());
      }),
      m_programFolder(programFolder),
      m_clock(clock ? std::move(clock) : [] { return std::int64_t(std::time(nullptr)); }),
      m_time(UsageFile(UsageFile::ForCurrentUser(), m_report), m_clock,
             [this](const wxString& problem) {
                 // A note, not a dialog: a dialog would hold the child's window.
                 if (m_browser)
                     m_browser->ShowNote(problem);
                 else
                     m_timeProblem = problem;
             },
             TimeKeeper::FirstSave::Later)
{
    // The settings are read once, before anything else, so that the engine
    // starts on the first page's needs before the window is built.
    LoadSettings();
    const wxString first = FirstPage();
    WebBrowser::Prepare(first);
    m_browser = new frmBrowser(*this, first);
    // Saved while the page's process starts. Where that fails, the day is used
    // up and ApplyTime below turns the first page into the time's-up page;
    // the page policy, asked only once the event loop runs, already knows.
    m_time.SaveFirst();
    if (!m_timeProblem.empty())
        m_browser->ShowNote(m_timeProblem);
    wxEvtHandler::AddFilter(this);
    EndOnSignals();
    // Not while the first page loads: the record opens once it is in, or has had time enough.
    m_afterStart.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ApplyRetention(LocalTimeAt(m_clock()).day); });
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
    m_time.Save();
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
    m_loaded = saved.Loaded();
    m_limitsStale = true;
    // A file that stops being readable does not lift limits already in force.
    if (saved.Readable() || !m_timeRulesRead)
        m_time.SetLimits(TimeLimits::Parse(m_loaded.DailyMinutes, m_loaded.Bedtime));
    m_timeRulesRead = m_timeRulesRead || saved.Readable();
    if (saved.Readable())
        m_daysKept = ActivityDaysKept(m_loaded.KeepActivityDays);
    ApplyRetention(LocalTimeAt(m_clock()).day);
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
    const wxString today = LocalTimeAt(m_clock()).day;
    if (m_limitsStale || today != m_limitsDay) {
        m_limits = SiteLimitsOf(m_loaded, today, m_pageRules);
        m_limitsDay = today;
        m_limitsStale = false;
    }
    return m_limits;
}

void Program::TickTime()
{
    const std::int64_t counted = m_time.Tick(AnyWindowActive(), [this] {
        return m_browser && m_browser->Browser().PlayingMedia();
    });
    // The time counted now belongs to the page shown, by the same rules.
    const wxString today = m_time.Usage().day;
    const wxString site = SiteNameOf(m_visitAddress);
    if (counted > 0 && !site.empty() && m_daysKept.value_or(0) > 0)
        Activity().AddSiteTime(today, site, counted);
    // Today's grants end at midnight, in the engine's filter too.
    if (!m_limitsDay.empty() && m_limitsDay != m_time.Now().day)
        LoadSettings();
    ApplyRetention(m_time.Now().day);
    ApplyTime();
    if (m_timeLimits && m_timeLimits->IsShown())
        m_timeLimits->ShowToday();
}

bool Program::AnyWindowActive()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->IsActive())
            return true;
    return false;
}

int Program::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MOUSEWHEEL)
        m_time.Input();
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
                program->m_time.Save();
                if (program->m_browser)
                    program->m_browser->Close(true);
                return G_SOURCE_CONTINUE;
            },
            this));
}

wxString Program::FirstPage() const
{
    const TimeStatus status = m_time.Status();
    return status.closed == Closed::No ? m_loaded.StartPage
                                       : TimeClosedPage(m_time.Limits(), status.closed, m_time.Now());
}

void Program::ApplyTime()
{
    if (!m_browser)
        return;
    const TimeStatus status = m_time.Status();
    if (status.closed != Closed::No) {
        m_browser->CloseForTime(TimeClosedPage(m_time.Limits(), status.closed, m_time.Now()));
        return;
    }
    m_browser->OpenAfterTime();
    if (const auto note = m_time.NoteDue())
        m_browser->ShowNote(*note);
}

void Program::ChildInput()
{
    m_time.Input();
}

void Program::GiveMoreTime(MoreTime more)
{
    m_time.GiveMoreTime(more);
    ApplyTime();
}

bool Program::AllowBlocked(const wxString& address, GrownUpChoice choice)
{
    const SavedSettings saved = m_settings.Read();
    switch (choice) {
    case GrownUpChoice::AllowSiteAlways:
        m_settings.SetAllowedSites((saved.AllowedSites() + " " + SiteRuleFor(address)).Trim(false));
        break;
    case GrownUpChoice::AllowSiteToday:
        m_settings.SetAllowedToday(
            AddRuleForToday(saved.AllowedToday(), LocalTimeAt(m_clock()).day, SiteRuleFor(address)));
        break;
    case GrownUpChoice::AllowPageOnly:
        m_pageRules += " " + PageRuleFor(address);
        break;
    case GrownUpChoice::KeepBlocked:
        return false;
    }
    LoadSettings();
    return true;
}

ActivityStore& Program::Activity()
{
    if (!m_activity)
        m_activity = std::make_unique<ActivityStore>(ActivityStore::ForCurrentUser(), m_report);
    return *m_activity;
}

void Program::ApplyRetention(const wxString& today)
{
    // Before the window exists the program is still starting; see the constructor.
    if (!m_browser || !m_daysKept)
        return;  // not before the parent's choice is known: nothing is lost on a guess
    const wxString done = today + wxString::Format(" %d", *m_daysKept);
    if (done == m_retainedOn)
        return;
    if (Activity().RemoveBefore(FirstDayKept(today, *m_daysKept)))
        m_retainedOn = done;
}

void Program::PageShown(const wxString& address, const wxString& title)
{
    if (address == m_visitAddress) {
        if (title != m_visitTitle && m_visit)
            Activity().SetVisitTitle(m_visit, title);
        m_visitTitle = title;
        return;
    }
    m_visitAddress = address;
    m_visitTitle = title;
    m_visit = 0;
    const wxString site = SiteNameOf(address);
    if (site.empty() || m_daysKept.value_or(0) <= 0)
        return;
    const std::int64_t now = m_clock();
    m_visit = Activity().RecordVisit({now, address, title, site}, LocalTimeAt(now).day);
}

void Program::RecordBlocked(const wxString& address)
{
    const std::int64_t now = m_clock();
    if (m_daysKept.value_or(0) > 0)
        Activity().RecordBlocked(address, now, LocalTimeAt(now).day);
    if (m_allowedSites && m_allowedSites->IsShown())
        m_allowedSites->ShowSaved();
}

wxString Program::HelpPage() const
{
    return m_programFolder + "/help.htm";
}

frmSettings& Program::LinkSettings()
{
    if (!m_linkSettings) {
        m_linkSettings = new frmSettings(m_settings, m_programFolder, [this] { LoadSettings(); });
        m_linkSettings->SetStartPage(m_loaded.StartPage);
    }
    return *m_linkSettings;
}

void Program::ShowParents()
{
    if (!m_parents)
        m_parents = new frmParents(m_settings);
    m_parents->Show();
    m_parents->Raise();
}

void Program::ShowLinkSettings()
{
    LinkSettings().Show();
    m_linkSettings->Raise();
}

void Program::ShowAllowedSites()
{
    if (!m_allowedSites)
        m_allowedSites = new frmAllowedSites(m_settings, [this] { LoadSettings(); },
                                             [this] { return Activity().RecentBlocked(); });
    m_allowedSites->ShowSaved();
    m_allowedSites->Show();
    m_allowedSites->Raise();
}

void Program::ShowTimeLimits()
{
    if (!m_timeLimits)
        m_timeLimits = new frmTimeLimits(
            m_settings, [this] { LoadSettings(); },
            [this] {
                return frmTimeLimits::Today{m_time.Usage().seconds, m_time.Status()};
            },
            [this](MoreTime more) { GiveMoreTime(more); });
    m_timeLimits->ShowSaved();
    m_timeLimits->Show();
    m_timeLimits->Raise();
}

void Program::ShowActivity()
{
    if (!m_activityWindow)
        m_activityWindow = new frmActivity(
            m_settings, Activity(), [this] { return LocalTimeAt(m_clock()).day; }, [this] { LoadSettings(); },
            [this](const wxString& address) { AllowBlocked(address, GrownUpChoice::AllowSiteAlways); });
    m_activityWindow->ShowToday();
    m_activityWindow->Show();
    m_activityWindow->Raise();
}

void Program::ShowAbout()
{
    // A closed About window is discarded, even while it waits to be deleted;
    // the next one is built anew.
    if (!m_about || wxPendingDelete.Member(m_about.get()))
        m_about = new frmAbout(
            [this] {
                if (m_browser)
                    m_browser->mnuHelp_Click();
            },
            [this](const wxString& address) {
                if (m_browser)
                    m_browser->OpenAddress(address);
            });
    m_about->Show();
    m_about->Raise();
}
