#include "Program.h"

#include "about/frmAbout.h"
#include "allowedsites/frmAllowedSites.h"
#include "browser/frmBrowser.h"
#include "linksettings/frmSettings.h"
#include "parents/frmParents.h"

#include <wx/app.h>

#include <cstdio>
#include <wx/datetime.h>

Program::Program(Settings settings, const wxString& programFolder, ActivityStore::Reporter report)
    : m_settings(std::move(settings)),
      m_activity(ActivityStore::ForCurrentUser(), report ? std::move(report) : [](const wxString& message) {
          std::fprintf(stderr, "%s\n", message.utf8_str().data());
      }),
      m_programFolder(programFolder)
{
    m_browser = new frmBrowser(*this);
}

Program::~Program()
{
    // Windows still open (hidden ones, at the end of a run) go with the program.
    for (wxWindow* window : {static_cast<wxWindow*>(m_about.get()), static_cast<wxWindow*>(m_allowedSites.get()),
                             static_cast<wxWindow*>(m_linkSettings.get()), static_cast<wxWindow*>(m_parents.get()),
                             static_cast<wxWindow*>(m_browser.get())})
        if (window)
            window->Destroy();
}

void Program::LoadSettings()
{
    m_loaded = m_settings.Read().Loaded();
    m_limits = SiteLimitsOf(m_loaded, wxDateTime::Today().FormatISODate(), m_pageRules);
    LinkSettings().SetStartPage(m_loaded.StartPage);
    if (m_browser)
        m_browser->UseSettings(m_loaded);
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
            AddRuleForToday(saved.AllowedToday(), wxDateTime::Today().FormatISODate(), SiteRuleFor(address)));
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

void Program::RecordBlocked(const wxString& address)
{
    m_activity.RecordBlocked(address, wxDateTime::Now().GetTicks());
    if (m_allowedSites && m_allowedSites->IsShown())
        m_allowedSites->ShowSaved();
}

wxString Program::HelpPage() const
{
    return m_programFolder + "/help.htm";
}

frmSettings& Program::LinkSettings()
{
    if (!m_linkSettings)
        m_linkSettings = new frmSettings(m_settings, m_programFolder, [this] { LoadSettings(); });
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
                                             [this] { return m_activity.RecentBlocked(); });
    m_allowedSites->ShowSaved();
    m_allowedSites->Show();
    m_allowedSites->Raise();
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
