#include "browser/PasswordGate.h"

#include "info/ApplicationInfo.h"
#include "password/Password.h"
#include "settings/Settings.h"
#include "dialogs/Dialogs.h"

#include <wx/translation.h>

bool PasswordGate(const Settings& settings, wxWindow* parent)
{
    // A password that cannot be read must not read as "none set".
    const SavedSettings saved = settings.Read();
    if (!saved.Readable()) {
        ShowMessage(ParentsCommandsClosed(saved.Problem()), MessageButtons::OK, ApplicationInfo::AppTitle, parent);
        return false;
    }
    // Masked, unlike the other prompts: a child may be watching.
    const wxString entered =
        ShowPrompt(_("Enter your password."), _("Parental Controls"), wxString(), PromptEcho::Masked, parent);
    // Checked where the password is kept; a keeper that cannot check it says why.
    const PasswordCheck check = settings.CheckPassword(entered);
    if (!check.problem.empty())
        ShowMessage(check.problem, MessageButtons::OK, ApplicationInfo::AppTitle, parent);
    return check.accepted;
}
