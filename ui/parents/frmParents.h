#pragma once

#include <wx/frame.h>

class KeepSafeBox;
class Settings;
class wxButton;
struct KeepSafe;
class wxTextCtrl;

// Sets and changes the parental password. Shown without a password; saving a
// new one needs the current one.
class frmParents : public wxFrame
{
public:
    // keepSafe, when given, adds the check box that moves the settings into the guard.
    explicit frmParents(const Settings& settings, const KeepSafe* keepSafe = nullptr);

    // Every showing and hiding clears the fields: the window opens without a
    // password, so nothing typed into it may outlive the parent's visit.
    bool Show(bool show = true) override;

private:

    void cmdSave_Click(wxCommandEvent& event);
    void cmdExit_Click(wxCommandEvent& event);
    void Form_QueryUnload(wxCloseEvent& event);
    void ClearFields();

    const Settings& m_settings;
    wxTextCtrl* txtCurrent = nullptr;
    wxTextCtrl* txtNew = nullptr;
    wxTextCtrl* txtNewAgain = nullptr;
    wxButton* cmdSave = nullptr;
    wxButton* cmdExit = nullptr;
    KeepSafeBox* m_keepSafe = nullptr;
};
