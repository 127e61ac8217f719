#include "ui/browser/PasswordGate.h"

#include "app/ApplicationInfo.h"
#include "settings/Password.h"
#include "settings/SettingsStore.h"
#include "settings/modSettings.h"
#include "ui/dialogs/Dialogs.h"

bool PasswordGate(wxWindow* parent)
{
    // Masked, unlike the other prompts: a child may be watching.
    const wxString entered =
        ShowPrompt("Enter your password.", "Parental Controls", wxString(), PromptEcho::Masked, parent);
    const wxString stored = ReadSetting(ApplicationInfo::AppTitle, modSettings::Section, modSettings::ParentalKey);
    return PasswordMatches(stored, entered);
}
