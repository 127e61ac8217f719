#pragma once

#include "settings/modSettings.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class BrowserHost;
class QuickLinkBar;
class TimeNote;
class WebBrowser;
class wxMenu;
class wxMenuItem;
class wxPanel;
class wxStaticText;

// The main window: a banner, the menu bar and one embedded browser. It opens
// at the saved start page; closing it ends the program.
class frmBrowser : public wxFrame
{
public:
    // Creates the window on the first page the host chose, showing the
    // settings the host has loaded.
    frmBrowser(BrowserHost& host, const wxString& firstPage);
    ~frmBrowser() override;

    // Shows the window with the browser holding the keyboard focus.
    bool Show(bool show = true) override;

    // The Help command; the About window's Help button runs it too.
    void mnuHelp_Click();

    // Sends the browser to quick link n's URL (n is 1 to 4).
    void NavigateToQuickLink(int n);

    // Shows a web address here and brings the window to the front.
    void OpenAddress(const wxString& address);

    // Puts loaded settings into effect: the quick links beside the banner and
    // the allowed-sites mode.
    void UseSettings(const LoadedSettingsRecord& settings);

    // Time is up or it is bedtime: the page is remembered and the program's
    // page (pageUri) shown instead, and nothing else opens until OpenAfterTime.
    void CloseForTime(const wxString& pageUri);
    void OpenAfterTime();
    bool ClosedForTime() const { return m_timeClosed; }

    // A few seconds' note above the page ("5 minutes left to play").
    void ShowNote(const wxString& text);

    WebBrowser& Browser() { return *WebBrowser1; }
    TimeNote& Note() { return *m_note; }
    QuickLinkBar& QuickLinks() { return *m_quickLinks; }

private:
    void CreateMenus();

    // From the block page: the password, then the parent's choice for the address.
    void AskAGrownUp();

    // From the time's-up page: the password, then the time the parent gives.
    void AskForMoreTime();
    void LayoutControls();
    // Places the browser (and the note) below the banner; returns where the banner ends.
    int PlaceBrowser(bool withQuickLinks);

    void Form_Load();
    void Form_Resize(wxSizeEvent& event);
    void Form_Unload(wxCloseEvent& event);
    void WebBrowser1_TitleChange(const wxString& text);

    void mnuParent_Click(wxCommandEvent& event);
    void mnuSettings_Click(wxCommandEvent& event);
    void mnuBrowse_Click(wxCommandEvent& event);
    void mnuAllowedSites_Click(wxCommandEvent& event);
    void mnuTimeLimits_Click(wxCommandEvent& event);
    void mnuActivity_Click(wxCommandEvent& event);
    void mnuExit_Click(wxCommandEvent& event);
    void mnuAbout_Click(wxCommandEvent& event);

    BrowserHost& m_host;
    wxPanel* m_client = nullptr;
    wxStaticText* Label1 = nullptr;
    wxStaticText* Label2 = nullptr;
    std::unique_ptr<WebBrowser> WebBrowser1;
    QuickLinkBar* m_quickLinks = nullptr;
    wxTimer m_picturesAnyway;
    TimeNote* m_note = nullptr;
    wxMenu* mnuGo = nullptr;
    bool m_timeClosed = false;
    wxString m_remembered;  // the page shown when time closed browsing
};
