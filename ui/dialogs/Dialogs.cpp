#include "dialogs/Dialogs.h"

#include <wx/choicdlg.h>
#include <wx/event.h>
#include <wx/window.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

wxString ShowPrompt(const wxString& prompt, const wxString& title, const wxString& initialText,
                    PromptEcho echo, wxWindow* parent)
{
    long style = wxTextEntryDialogStyle;
    if (echo == PromptEcho::Masked)
        style |= wxTE_PASSWORD;
    wxTextEntryDialog dialog(parent, prompt, title, initialText, style);
    return dialog.ShowModal() == wxID_OK ? dialog.GetValue() : wxString();
}

void HideInsteadOfClosing(wxCloseEvent& event)
{
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    if (event.CanVeto()) {
        event.Veto();
        window->Hide();
    } else {
        window->Destroy();
    }
}

int ShowChoice(const wxString& message, const wxString& title, const wxArrayString& choices, wxWindow* parent)
{
    wxSingleChoiceDialog dialog(parent, message, title, choices);
    // Every choice in sight, none behind a scroll bar.
    const int rowsHeight = dialog.GetCharHeight() * 2 * int(choices.size());
    wxSize size = dialog.GetSize();
    size.IncTo(wxSize(dialog.FromDIP(360), dialog.FromDIP(150) + rowsHeight));
    dialog.SetSize(size);
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}

int ShowMessage(const wxString& text, MessageButtons buttons, const wxString& title, wxWindow* parent)
{
    long style = wxICON_NONE | wxCENTRE;
    style |= buttons == MessageButtons::OK ? wxOK : (wxYES_NO | wxYES_DEFAULT);

    // Callers write line breaks as CR LF; the toolkit wants a bare LF.
    wxString shown = text;
    shown.Replace("\r\n", "\n");
    wxMessageDialog dialog(parent, shown, title, style);
    return dialog.ShowModal();
}

void ShowSetByAdministrator(wxWindow* control, bool locked)
{
    control->Enable(!locked);
    control->SetToolTip(locked ? wxString("Set by the administrator") : wxString());
}
