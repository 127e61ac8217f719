#include "parents/KeepSafeBox.h"

#include "dialogs/Dialogs.h"
#include "info/ApplicationInfo.h"

#include <wx/process.h>
#include <wx/stream.h>
#include <wx/txtstrm.h>
#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <string>

#include <pwd.h>
#include <unistd.h>

namespace {

const char* const kPkexec = "/usr/bin/pkexec";

// pkexec's own exit statuses when nobody authorised it.
constexpr int kNotAuthorised = 126;
constexpr int kDismissed = 127;

wxString ThisAccount()
{
    // From the system, never from the environment the child's session gives.
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? wxString::FromUTF8(entry->pw_name) : wxString();
}

// Hands the guard command's end and what it said to the box, if the box still exists.
class GuardCommand : public wxProcess
{
public:
    explicit GuardCommand(std::function<void(int, const wxString&)> done) : m_done(std::move(done)) { Redirect(); }

    void OnTerminate(int, int status) override
    {
        wxString said;
        if (wxInputStream* errors = GetErrorStream()) {
            wxTextInputStream text(*errors);
            while (errors->CanRead() && !errors->Eof())
                said += text.ReadLine() + "\n";
        }
        m_done(status, said.Trim());
        delete this;
    }

private:
    std::function<void(int, const wxString&)> m_done;
};

} // namespace

KeepSafeBox::KeepSafeBox(wxWindow* parent, const wxPoint& position, const wxSize& size, KeepSafe keepSafe)
    : wxCheckBox(parent, wxID_ANY, _("Keep these settings safe on this computer"), position, size),
      m_keepSafe(std::move(keepSafe))
{
    Bind(wxEVT_CHECKBOX, &KeepSafeBox::Box_Click, this);
    ShowState();
}

void KeepSafeBox::ShowState()
{
    const bool guarded = m_keepSafe.guarded && m_keepSafe.guarded();
    SetValue(guarded);
    Enable(!guarded && !m_keepSafe.guardProgram.empty());
    if (guarded)
        SetToolTip(_("The settings, the time and the activity are kept by the system, out of this account's "
                     "reach. Only an administrator can change that."));
    else if (m_keepSafe.guardProgram.empty())
        SetToolTip(_("The guard service is not installed on this computer."));
    else
        SetToolTip(_("Moves the settings, the time and the activity out of this account's reach. The system "
                     "asks for an administrator."));
}

void KeepSafeBox::Box_Click(wxCommandEvent&)
{
    if (!GetValue()) {
        ShowState();
        return;
    }
    const std::string account = ThisAccount().utf8_string();
    const std::string guard = m_keepSafe.guardProgram.utf8_string();
    if (!wxFileExists(kPkexec)) {
        ShowMessage(wxString::Format(_("The system cannot ask for an administrator here (pkexec is not installed). "
                                       "An administrator can run:\n%s --guard %s"),
                                     m_keepSafe.guardProgram, wxString::FromUTF8(account)),
                    MessageButtons::OK, ApplicationInfo::AppTitle, this);
        ShowState();
        return;
    }
    Disable();
    const wxWeakRef<KeepSafeBox> box(this);
    auto* command = new GuardCommand([box](int status, const wxString& said) {
        if (box)
            box->Finished(status, said);
    });
    const char* argv[] = {kPkexec, guard.c_str(), "--guard", account.c_str(), nullptr};
    if (wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC, command) <= 0)
        ShowState();
}

void KeepSafeBox::Finished(int status, const wxString& said)
{
    if (status == 0 && m_keepSafe.turnedOn)
        m_keepSafe.turnedOn();
    else if (status != kNotAuthorised && status != kDismissed)
        ShowMessage(_("The settings could not be kept safe.") + (said.empty() ? wxString() : "\n" + said),
                    MessageButtons::OK, ApplicationInfo::AppTitle, this);
    ShowState();
}
