#include "parents/frmParents.h"

#include "access/Accessible.h"
#include "parents/KeepSafeBox.h"
#include "info/ApplicationInfo.h"
#include "password/Password.h"
#include "settings/Settings.h"
#include "layout/Twips.h"
#include "dialogs/Dialogs.h"
#include "parents/ChildAccountSetup.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

frmParents::frmParents(const Settings& settings, const KeepSafe* keepSafe)
    : wxFrame(nullptr, wxID_ANY, _("Parental Controls Password Change")), m_settings(settings)
{
    auto* panel = new wxPanel(this);
    panel->SetFont(LayoutFont());

    // Each label stands before its field so that the focus runs through the
    // fields, then Save, then Cancel.
    auto addRow = [&](const wxString& text, int top, int labelHeight, int fieldTop) {
        auto* label = new wxStaticText(panel, wxID_ANY, text, TwipsToPoint(this, 240, top),
                                       TwipsToPixels(this, 1575, labelHeight));
        label->Wrap(TwipsToPixels(this, 1575));
        auto* field = new wxTextCtrl(panel, wxID_ANY, wxString(), TwipsToPoint(this, 2160, fieldTop),
                                     TwipsToPixels(this, 1695, 285), wxTE_PASSWORD);
        LabelFor(label, field);
        return field;
    };
    txtCurrent = addRow(_("Enter the Current Parental Password"), 360, 375, 480);
    txtNew = addRow(_("Enter Your New Parental Password"), 1080, 375, 1080);
    txtNewAgain = addRow(_("Confirm the New Parental Password"), 1680, 495, 1680);

    cmdSave = new wxButton(panel, wxID_ANY, _("&Save"), TwipsToPoint(this, 720, 2400), TwipsToPixels(this, 1215, 495));
    cmdExit = new wxButton(panel, wxID_ANY, _("&Cancel"), TwipsToPoint(this, 2640, 2400), TwipsToPixels(this, 1215, 495));
    cmdSave->SetDefault();  // Enter saves; nothing answers Esc; Cancel has its mnemonic
    // A child's own account, with administrator rights (ChildAccountSetup.h).
    auto* cmdChildAccount = new wxButton(panel, wxID_ANY, _("Set Up a Child's &Account..."),
                                         TwipsToPoint(this, 240, 3120), TwipsToPixels(this, 4200, 495));
    cmdChildAccount->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetUpChildAccount(this); });

    // Below the rest: without it the window is as it always was.
    if (keepSafe)
        m_keepSafe = new KeepSafeBox(panel, TwipsToPoint(this, 240, 3720), TwipsToPixels(this, 4320, 375), *keepSafe);
    SetClientSize(TwipsToPixels(this, 4680, keepSafe ? 4215 : 3750));

    cmdSave->Bind(wxEVT_BUTTON, &frmParents::cmdSave_Click, this);
    cmdExit->Bind(wxEVT_BUTTON, &frmParents::cmdExit_Click, this);
    Bind(wxEVT_CLOSE_WINDOW, &frmParents::Form_QueryUnload, this);
    txtCurrent->SetFocus();
}

void frmParents::cmdSave_Click(wxCommandEvent&)
{
    // An unreadable file would make the current password read as "none set".
    const SavedSettings saved = m_settings.Read();
    if (!saved.Readable()) {
        ShowMessage(ParentsCommandsClosed(saved.Problem()), MessageButtons::OK, ApplicationInfo::AppTitle, this);
        Hide();
        return;
    }
    const PasswordCheck current = m_settings.CheckPassword(txtCurrent->GetValue());
    if (!current.problem.empty()) {
        ShowMessage(current.problem, MessageButtons::OK, ApplicationInfo::AppTitle, this);
        Hide();
        return;
    }
    switch (DecidePasswordChange(current.accepted, txtNew->GetValue(), txtNewAgain->GetValue())) {
    case PasswordChange::WrongCurrent:
        ShowMessage(_("The original password is invalid"), MessageButtons::OK, _("Invalid Password"), this);
        break;
    case PasswordChange::NotConfirmed:
        ShowMessage(_("The new password was not confirmed successfully.  Re-Enter the new password."),
                    MessageButtons::OK, _("Invaild Password"), this);
        break;
    case PasswordChange::Save:
        m_settings.SetParentalHash(HashPassword(txtNew->GetValue()));
        break;
    }
    Hide();
}

void frmParents::cmdExit_Click(wxCommandEvent&)
{
    Hide();
}

void frmParents::Form_QueryUnload(wxCloseEvent& event)
{
    // The close box cancels, like the Cancel button.
    if (event.CanVeto()) {
        event.Veto();
        Hide();
    } else {
        Destroy();
    }
}

bool frmParents::Show(bool show)
{
    ClearFields();
    if (show)
        txtCurrent->SetFocus();
    if (show && m_keepSafe)
        m_keepSafe->ShowState();
    return wxFrame::Show(show);
}

void frmParents::ClearFields()
{
    txtNew->Clear();
    txtNewAgain->Clear();
    txtCurrent->Clear();
}
