#pragma once

#include <wx/frame.h>

#include <array>

class wxRadioButton;
class wxTextCtrl;

// Where the parent edits the start page and the four quick links, and resets
// both. Created hidden by the first LoadSettings; shown behind the password.
class frmSettings : public wxFrame
{
public:
    // The window, created hidden when it does not exist yet.
    static frmSettings* Get();

    // The window while it exists, else nullptr.
    static frmSettings* Instance();

    // Shows the window, creating it first if needed.
    static frmSettings* ShowWindow();

    // Makes LoadSettings write the start page into this window's field,
    // creating the window hidden when it does not exist yet.
    static void ConnectToLoadSettings();

    void SetStartPage(const wxString& startPage);

    ~frmSettings() override;

private:
    frmSettings();

    // The chosen link, 1 to 4, or 0 while none has been chosen.
    int SelectedLink() const;

    void cmdChange_Click(wxCommandEvent& event);
    void cmdDefault_Click(wxCommandEvent& event);
    void cmdExit_Click(wxCommandEvent& event);
    void Form_QueryUnload(wxCloseEvent& event);

    // CommonDialog1: the chosen picture's full path and its name, both empty
    // until a file has been chosen.
    void ShowOpen(wxString& fileName, wxString& fileTitle);

    std::array<wxRadioButton*, 5> Option{};  // Option1 to Option5
    wxTextCtrl* txtDefault = nullptr;
};
