#include "dialogs/Dialogs.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/translation.h>
#include <wx/window.h>

namespace {

wxString SetByAdministrator()
{
    return _("Set by the administrator");
}

} // namespace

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

ChoiceDialog::ChoiceDialog(wxWindow* parent, const wxString& message, const wxString& title,
                           const wxArrayString& choices, const std::vector<bool>& locked)
    : wxDialog(parent, wxID_ANY, title)
{
    const auto isLocked = [&locked](size_t n) { return n < locked.size() && locked[n]; };
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(10);
    column->Add(new wxStaticText(this, wxID_ANY, message), 0, wxALL, gap);
    // Every choice in sight, one under the other; a locked one greyed and saying why.
    m_choices = new wxRadioBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, choices, 1,
                               wxRA_SPECIFY_COLS);
    for (size_t n = 0; n < choices.size(); ++n) {
        if (isLocked(n)) {
            m_choices->Enable(unsigned(n), false);
            m_choices->SetItemToolTip(unsigned(n), SetByAdministrator());
        }
    }
    for (size_t n = 0; n < choices.size(); ++n) {
        if (!isLocked(n)) {
            m_choices->SetSelection(int(n));
            break;
        }
    }
    column->Add(m_choices, 1, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(column);
    SetSize(GetSize().x < FromDIP(360) ? FromDIP(360) : GetSize().x, GetSize().y);
    // Nothing locked can be chosen, even when every entry is.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int chosen = m_choices->GetSelection();
        event.Enable(chosen != wxNOT_FOUND && m_choices->IsItemEnabled(unsigned(chosen)));
    }, wxID_OK);
}

int ShowChoice(const wxString& message, const wxString& title, const wxArrayString& choices, wxWindow* parent,
               const std::vector<bool>& locked)
{
    ChoiceDialog dialog(parent, message, title, choices, locked);
    if (dialog.ShowModal() != wxID_OK)
        return -1;
    const int chosen = dialog.Choices()->GetSelection();
    return chosen == wxNOT_FOUND || (size_t(chosen) < locked.size() && locked[size_t(chosen)]) ? -1 : chosen;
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
    control->SetToolTip(locked ? SetByAdministrator() : wxString());
}
