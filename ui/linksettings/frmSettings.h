#pragma once

#include <wx/frame.h>

#include <array>
#include <functional>

class Settings;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

// Where the parent edits the start page and the four quick links, and resets
// both. Created hidden when first needed; shown behind the password. What the
// administrator locks is greyed out.
class frmSettings : public wxFrame
{
public:
    // programFolder receives copies of the chosen pictures; loadSettings is
    // the program's LoadSettings, run after every change.
    frmSettings(const Settings& settings, const wxString& programFolder, std::function<void()> loadSettings);

    // Shows the start page and safe search as loaded, and which values the administrator locks.
    void SetStartPage(const wxString& startPage);

private:

    // The chosen link, 1 to 4, or 0 while none has been chosen.
    int SelectedLink() const;

    void cmdChange_Click(wxCommandEvent& event);
    void cmdDefault_Click(wxCommandEvent& event);
    void cmdExit_Click(wxCommandEvent& event);
    void chkSafeSearch_Click(wxCommandEvent& event);

    // CommonDialog1: the chosen picture's full path and its name, both empty
    // until a file has been chosen.
    void ShowOpen(wxString& fileName, wxString& fileTitle);

    const Settings& m_settings;
    wxString m_programFolder;
    std::function<void()> m_loadSettings;
    std::array<wxRadioButton*, 5> Option{};  // Option1 to Option5
    wxTextCtrl* txtDefault = nullptr;
    wxWindow* cmdDefault = nullptr;
    wxCheckBox* chkSafeSearch = nullptr;
};
