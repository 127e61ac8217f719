#include "parents/ChildAccountSetup.h"

#include "access/Accessible.h"
#include "dialogs/Dialogs.h"
#include "info/ApplicationInfo.h"
#include "session/ChildAccount.h"

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stream.h>
#include <wx/textctrl.h>
#include <wx/sstream.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace {

// Read when shown, in the language the program chose at its start.
wxString Title()
{
    return _("Set Up a Child's Account");
}

// pkexec's own statuses: the parent cancelled, or was not allowed.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

wxString ReadAll(wxInputStream* stream)
{
    wxStringOutputStream text(nullptr, wxConvUTF8);
    if (stream)
        stream->Read(text);
    wxString said = text.GetString();
    return said.Trim();
}

// The set-up command while it runs; it says how it went when it ends, and
// deletes itself.
class SetupProcess : public wxProcess
{
public:
    SetupProcess(wxWindow* parent, const wxString& account) : m_parent(parent), m_account(account) { Redirect(); }

    void OnTerminate(int, int status) override
    {
        const wxString said = ReadAll(GetInputStream());
        const wxString problems = ReadAll(GetErrorStream());
        wxString text;
        if (status == 0)
            text = wxString::Format(_("%s is now a child's account: it logs in to Tovia Skyquill alone."), m_account);
        else if (status == kPkexecDismissed || status == kPkexecNotAuthorized)
            text = _("The child's account was not set up: administrator rights were not given.");
        else
            text = wxString::Format(_("The child's account was not set up:\n%s"), problems);
        if (status == 0 && !said.empty())
            text += "\n\n" + said;
        ShowMessage(text, MessageButtons::OK, Title(), m_parent.get());
        delete this;
    }

private:
    wxWeakRef<wxWindow> m_parent;
    wxString m_account;
};

} // namespace

ChildAccountDialog::ChildAccountDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, Title())
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(10);
    const auto label = [&](const wxString& text) {
        auto* shown = new wxStaticText(this, wxID_ANY, text);
        column->Add(shown, 0, wxLEFT | wxRIGHT | wxTOP, gap);
        return shown;
    };
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        _("The child's account logs in to Tovia Skyquill alone, filling the screen, with nothing else on the desktop.\n"
          "Administrator rights are asked for."));
    intro->Wrap(FromDIP(420));
    column->Add(intro, 0, wxALL, gap);
    auto* accountLabel = label(_("Account name (for example: sam):"));
    m_account = new wxTextCtrl(this, wxID_ANY);
    LabelFor(accountLabel, m_account);
    column->Add(m_account, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    m_makeNew = new wxCheckBox(this, wxID_ANY, _("Make a new account"));
    column->Add(m_makeNew, 0, wxALL, gap);
    auto* passwordLabel = label(_("Password of the new account (leave it empty to log in without one):"));
    m_password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    LabelFor(passwordLabel, m_password);
    column->Add(m_password, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    auto* againLabel = label(_("The same password again:"));
    m_again = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    LabelFor(againLabel, m_again);
    column->Add(m_again, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(column);

    // A password belongs to a new account only.
    for (wxTextCtrl* field : {m_password, m_again})
        field->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_makeNew->GetValue()); });
    Bind(wxEVT_BUTTON, &ChildAccountDialog::OnOK, this, wxID_OK);
    m_account->SetFocus();
}

wxString ChildAccountDialog::Account() const
{
    return m_account->GetValue().Strip(wxString::both);
}

bool ChildAccountDialog::MakeNew() const
{
    return m_makeNew->GetValue();
}

wxString ChildAccountDialog::Password() const
{
    return MakeNew() ? m_password->GetValue() : wxString();
}

void ChildAccountDialog::OnOK(wxCommandEvent& event)
{
    wxString problem = AccountNameProblem(Account());
    if (problem.empty() && MakeNew() && m_password->GetValue() != m_again->GetValue())
        problem = _("the two passwords are not the same");
    if (problem.empty() && Password().Contains("\n"))
        problem = _("a password holds no line breaks");
    if (!problem.empty()) {
        ShowMessage(wxString::Format(_("The account cannot be set up: %s."), problem), MessageButtons::OK, Title(),
                    this);
        return;
    }
    event.Skip();
}

wxString ChildSetupPath()
{
    const wxString beside = ApplicationInfo::AppFolder() + "/" + ChildSetupCommand;
    if (wxFileName::IsFileExecutable(beside))
        return beside;
    wxFileName installed(ApplicationInfo::AppFolder() + "/../sbin/" + ChildSetupCommand);
    installed.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return installed.GetFullPath();
}

void SetUpChildAccount(wxWindow* parent, const wxString& pkexec)
{
    ChildAccountDialog dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (!wxFileName::IsFileExecutable(pkexec)) {
        ShowMessage(wxString::Format(_("pkexec is not installed, so administrator rights cannot be asked for here. "
                                       "An administrator can run:\n%s %s"),
                                     ChildSetupPath(), dialog.Account()),
                    MessageButtons::OK, Title(), parent);
        return;
    }
    const wxString password = dialog.Password();
    std::vector<wxString> arguments{pkexec};
    for (const wxString& argument :
         ChildSetupArguments(ChildSetupPath(), dialog.Account(), dialog.MakeNew(), !password.empty()))
        arguments.push_back(argument);
    std::vector<const wchar_t*> argv;
    for (const wxString& argument : arguments)
        argv.push_back(argument.wc_str());
    argv.push_back(nullptr);

    auto* process = new SetupProcess(parent, dialog.Account());
    if (wxExecute(argv.data(), wxEXEC_ASYNC, process) <= 0) {
        delete process;
        ShowMessage(_("The set-up command could not be started."), MessageButtons::OK, Title(), parent);
        return;
    }
    // On standard input, never in an argument that every user can read.
    if (wxOutputStream* input = process->GetOutputStream()) {
        if (!password.empty()) {
            const std::string line = (password + "\n").utf8_string();
            input->Write(line.data(), line.size());
        }
        process->CloseOutput();
    }
}
