#pragma once

#include "activity/ActivityStore.h"

#include <wx/frame.h>

#include <functional>

class Settings;
class wxButton;
class wxCheckBox;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

// Where the parent turns the allowed-sites mode on or off and keeps the list
// of allowed sites. Every change is saved at once and put into effect.
class frmAllowedSites : public wxFrame
{
public:
    // loadSettings is the program's LoadSettings, run after every change;
    // recentBlocked gives the addresses the child was kept from, newest first.
    frmAllowedSites(const Settings& settings, std::function<void()> loadSettings,
                    std::function<std::vector<BlockedVisit>()> recentBlocked);

    // Shows the saved state again, as when the window opens.
    void ShowSaved();

private:
    void OnlyAllowed_Click(wxCommandEvent& event);
    void cmdAdd_Click(wxCommandEvent& event);
    void cmdChange_Click(wxCommandEvent& event);
    void cmdRemove_Click(wxCommandEvent& event);
    void lstRules_Select(wxCommandEvent& event);
    void cmdAllowAsked_Click(wxCommandEvent& event);

    void SaveRules(const std::vector<wxString>& rules);

    const Settings& m_settings;
    std::function<void()> m_loadSettings;
    std::function<std::vector<BlockedVisit>()> m_recentBlocked;
    std::vector<BlockedVisit> m_asked;  // as listed in lstAsked
    wxCheckBox* chkOnlyAllowed = nullptr;
    wxListBox* lstRules = nullptr;
    wxTextCtrl* txtRule = nullptr;
    wxStaticText* lblAlways = nullptr;
    wxListBox* lstAsked = nullptr;
    wxButton* cmdAdd = nullptr;
    wxButton* cmdChange = nullptr;
    wxButton* cmdRemove = nullptr;
    wxButton* cmdAllowAsked = nullptr;
};
