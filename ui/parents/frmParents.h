#pragma once

#include <wx/frame.h>

class Settings;
class wxButton;
class wxTextCtrl;

// Sets and changes the parental password. Shown without a password; saving a
// new one needs the current one.
class frmParents : public wxFrame
{
public:
    explicit frmParents(const Settings& settings);

private:

    void cmdSave_Click(wxCommandEvent& event);
    void cmdExit_Click(wxCommandEvent& event);
    void Form_QueryUnload(wxCloseEvent& event);
    void ClearAndHide();

    const Settings& m_settings;
    wxTextCtrl* txtCurrent = nullptr;
    wxTextCtrl* txtNew = nullptr;
    wxTextCtrl* txtNewAgain = nullptr;
    wxButton* cmdSave = nullptr;
    wxButton* cmdExit = nullptr;
};
