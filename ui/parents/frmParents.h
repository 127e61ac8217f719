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
};
