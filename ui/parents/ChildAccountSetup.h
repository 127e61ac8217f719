#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxCheckBox;
class wxTextCtrl;

// The Parental Controls window's way to make an account a child's account: a
// small dialog asks for the account (an existing one, or a new one with its
// password), then the set-up command runs with administrator rights asked
// through pkexec, and its answer is shown when it ends.
class ChildAccountDialog : public wxDialog
{
public:
    explicit ChildAccountDialog(wxWindow* parent);

    wxString Account() const;
    bool MakeNew() const;
    // The new account's password; empty: it logs in without one.
    wxString Password() const;

    wxTextCtrl* AccountField() const { return m_account; }
    wxCheckBox* MakeNewBox() const { return m_makeNew; }
    wxTextCtrl* PasswordField() const { return m_password; }
    wxTextCtrl* PasswordAgainField() const { return m_again; }

private:
    // OK closes the dialog only on an account name that can be used and two
    // passwords that match; otherwise it says why.
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_account = nullptr;
    wxCheckBox* m_makeNew = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_again = nullptr;
};

// Asks for the account, then runs the set-up command through pkexec; returns
// at once. pkexec is that program; tests pass their own.
void SetUpChildAccount(wxWindow* parent, const wxString& pkexec = "/usr/bin/pkexec");

// The set-up command beside the program (a build tree), else in the sbin
// folder beside the program's own, as installed.
wxString ChildSetupPath();
