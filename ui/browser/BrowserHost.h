#pragma once

#include "settings/Settings.h"
#include "time/TimeRules.h"
#include "web/GrownUpChoice.h"

#include <wx/string.h>

// What the main window needs from the program around it: the settings, the
// routine that loads them, the help page, and the other windows. The program
// object provides it; tests may provide their own.
class BrowserHost
{
public:
    virtual ~BrowserHost() = default;

    virtual const Settings& ProgramSettings() const = 0;

    // LoadSettings: reads every saved value except the password into
    // LoadedSettings and hands them to the windows that show them.
    virtual void LoadSettings() = 0;
    virtual const LoadedSettingsRecord& LoadedSettings() const = 0;

    // The allowed-sites mode as loaded, or null while it is off.
    virtual std::shared_ptr<const SiteLimits> Limits() const = 0;

    // Remembers an address the child was kept from, for the parent.
    virtual void RecordBlocked(const wxString& address) = 0;

    // Lets a blocked address through as the parent chose; false when it stays blocked.
    virtual bool AllowBlocked(const wxString& address, GrownUpChoice choice) = 0;

    // Whether the choice would loosen what the administrator locks, now: it is refused.
    virtual bool Locked(GrownUpChoice choice) const = 0;
    virtual bool Locked(MoreTime more) const = 0;

    // A page was shown, or its title arrived or changed.
    virtual void PageShown(const wxString& address, const wxString& title) = 0;

    // The child used keyboard or mouse in the main window.
    virtual void ChildInput() = 0;

    // The parent gives more time today (from the time's-up page), unless it is locked.
    virtual void GiveMoreTime(MoreTime more) = 0;

    // The help page's address, beside the program.
    virtual wxString HelpPage() const = 0;

    virtual void ShowParents() = 0;
    virtual void ShowLinkSettings() = 0;
    virtual void ShowAllowedSites() = 0;
    virtual void ShowTimeLimits() = 0;
    virtual void ShowActivity() = 0;
    virtual void ShowAbout() = 0;
};
