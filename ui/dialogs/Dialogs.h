#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class wxCloseEvent;
class wxWindow;

enum class PromptEcho { Plain, Masked };

// A modal one-line prompt with OK and Cancel. Returns the typed text on OK
// (possibly empty) and the empty string on Cancel or when the window is closed.
wxString ShowPrompt(const wxString& prompt, const wxString& title,
                    const wxString& initialText = wxString(),
                    PromptEcho echo = PromptEcho::Plain, wxWindow* parent = nullptr);

// A modal list to pick one entry from, with OK and Cancel. Returns the
// chosen index, or -1 on Cancel or when the window is closed.
int ShowChoice(const wxString& message, const wxString& title, const wxArrayString& choices,
               wxWindow* parent = nullptr);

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
