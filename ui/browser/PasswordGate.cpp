#include "browser/PasswordGate.h"

#include "info/ApplicationInfo.h"
#include "password/Password.h"
#include "settings/SettingsStore.h"
#include "settings/modSettings.h"
#include "dialogs/Dialogs.h"

bool PasswordGate(wxWindow* parent)
{
    // A password that cannot be read must not read as "none set".
    const SettingsSnapshot settings = SettingsStore::ForCurrentUser().Load(ApplicationInfo::AppTitle);
    if (!settings.Readable()) {
        ShowMessage(ParentsCommandsClosed(settings.Problem()), MessageButtons::OK, ApplicationInfo::AppTitle,
                    parent);
        return false;
    }
    // Masked, unlike the other prompts: a child may be watching.
    const wxString entered =
        ShowPrompt("Enter your password.", "Parental Controls", wxString(), PromptEcho::Masked, parent);
    return PasswordMatches(settings.Read(modSettings::Section, modSettings::ParentalKey), entered);
}
