#pragma once

#include "activity/ActivityStore.h"
#include "browser/BrowserHost.h"

#include <wx/weakref.h>

class frmAbout;
class frmAllowedSites;
class frmBrowser;
class frmParents;
class frmSettings;

// The program: it owns the settings and the four windows, creates each window
// when it is first needed, and hands each what it needs. No window reaches
// another except through it.
class Program : public BrowserHost
{
public:
    // programFolder holds the help page and receives copies of chosen pictures.
    // Creates the main window, whose start-up loads the settings and the start page.
    // report tells the user about problems with the activity record.
    Program(Settings settings, const wxString& programFolder, ActivityStore::Reporter report = nullptr);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmBrowser& Browser() const { return *m_browser; }

    // The link settings window, created hidden when it does not exist yet.
    frmSettings& LinkSettings();

    // The other windows while they exist, else nullptr.
    frmParents* Parents() const { return m_parents.get(); }
    frmAbout* About() const { return m_about.get(); }
    frmAllowedSites* AllowedSites() const { return m_allowedSites.get(); }

    // BrowserHost
    const Settings& ProgramSettings() const override { return m_settings; }
    void LoadSettings() override;
    const LoadedSettingsRecord& LoadedSettings() const override { return m_loaded; }
    std::shared_ptr<const SiteLimits> Limits() const override { return m_limits; }
    bool AllowBlocked(const wxString& address, GrownUpChoice choice) override;
    void RecordBlocked(const wxString& address) override;
    wxString HelpPage() const override;
    void ShowParents() override;
    void ShowLinkSettings() override;
    void ShowAllowedSites() override;
    void ShowAbout() override;

private:
    Settings m_settings;
    ActivityStore m_activity;
    wxString m_programFolder;
    LoadedSettingsRecord m_loaded;
    std::shared_ptr<const SiteLimits> m_limits;
    wxString m_pageRules;  // pages allowed until the program ends
    wxWeakRef<frmBrowser> m_browser;
    wxWeakRef<frmParents> m_parents;
    wxWeakRef<frmSettings> m_linkSettings;
    wxWeakRef<frmAbout> m_about;
    wxWeakRef<frmAllowedSites> m_allowedSites;
};
