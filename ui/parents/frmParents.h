#pragma once

#include <wx/frame.h>

class wxButton;
class wxTextCtrl;

// Sets and changes the parental password. Shown without a password; saving a
// new one needs the current one.
class frmParents : public wxFrame
{
public:
    // Shows the window, creating it on first use; a hidden one comes back as it was.
    static frmParents* ShowWindow();

    // The window while it exists, else nullptr.
    static frmParents* Instance();

    ~frmParents() override;

private:
    frmParents();

    void cmdSave_Click(wxCommandEvent& event);
    void cmdExit_Click(wxCommandEvent& event);
    void Form_QueryUnload(wxCloseEvent& event);
    void ClearAndHide();

    wxTextCtrl* txtCurrent = nullptr;
    wxTextCtrl* txtNew = nullptr;
    wxTextCtrl* txtNewAgain = nullptr;
    wxButton* cmdSave = nullptr;
    wxButton* cmdExit = nullptr;
};
