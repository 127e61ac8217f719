#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include <vector>

class wxCloseEvent;
class wxRadioBox;
class wxWindow;

enum class PromptEcho { Plain, Masked };

// A modal one-line prompt with OK and Cancel. Returns the typed text on OK
// (possibly empty) and the empty string on Cancel or when the window is closed.
wxString ShowPrompt(const wxString& prompt, const wxString& title,
                    const wxString& initialText = wxString(),
                    PromptEcho echo = PromptEcho::Plain, wxWindow* parent = nullptr);

// A modal list to pick one entry from, with OK and Cancel. Returns the
// chosen index, or -1 on Cancel or when the window is closed. An entry marked
// in locked is greyed, says it is set by the administrator, and is never returned.
int ShowChoice(const wxString& message, const wxString& title, const wxArrayString& choices,
               wxWindow* parent = nullptr, const std::vector<bool>& locked = {});

// The window ShowChoice shows.
class ChoiceDialog : public wxDialog
{
public:
    ChoiceDialog(wxWindow* parent, const wxString& message, const wxString& title, const wxArrayString& choices,
                 const std::vector<bool>& locked);

    wxRadioBox* Choices() const { return m_choices; }

private:
    wxRadioBox* m_choices = nullptr;
};

// The close box of a parent's window hides it as its Exit does, so that
// nothing typed is lost; at the end of the program it is destroyed.
void HideInsteadOfClosing(wxCloseEvent& event);

// A control whose setting the administrator's file locks: greyed out, and
// saying why when the pointer rests on it.
void ShowSetByAdministrator(wxWindow* control, bool locked);

enum class MessageButtons { OK, YesNo };

// A modal message box without an icon; its first button is the default one.
// Returns wxID_OK, wxID_YES, wxID_NO, or wxID_CANCEL when it was closed.
int ShowMessage(const wxString& text, MessageButtons buttons, const wxString& title,
                wxWindow* parent = nullptr);
