#pragma once

#include <wx/checkbox.h>

#include <functional>

// The check box "Keep these settings safe on this computer" in the Parental
// Controls window. It is checked while the guard service holds this account's
// settings, time and activity. Turning it on asks the system for an
// administrator (pkexec) and runs the guard's command that moves them there;
// only an administrator turns it off again.
struct KeepSafe
{
    std::function<bool()> guarded;   // whether the guard holds this account's settings now
    std::function<void()> turnedOn;  // the guard took them: the program asks it again
    wxString guardProgram;           // the guard's executable; empty when it is not installed
};

class KeepSafeBox : public wxCheckBox
{
public:
    KeepSafeBox(wxWindow* parent, const wxPoint& position, const wxSize& size, KeepSafe keepSafe);

    // Shows whether the settings are kept safe now.
    void ShowState();

private:
    void Box_Click(wxCommandEvent& event);
    void Finished(int status, const wxString& said);

    KeepSafe m_keepSafe;
};
