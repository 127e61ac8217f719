#include "web/GrownUpChoice.h"

#include <wx/translation.h>

wxArrayString GrownUpChoiceTexts()
{
    wxArrayString texts;
    texts.Add(_("Allow this site always"));
    texts.Add(_("Allow only this page (this address alone, until the program ends)"));
    texts.Add(_("Allow this site for today"));
    texts.Add(_("Keep it blocked"));
    return texts;
}

bool GrownUpChoiceLocked(GrownUpChoice choice, const LockedLimits& locks)
{
    switch (choice) {
    case GrownUpChoice::AllowSiteAlways:
    case GrownUpChoice::AllowPageOnly:
        return locks.allowedSites;
    case GrownUpChoice::AllowSiteToday:
        return locks.allowedSites || locks.allowedToday;
    case GrownUpChoice::KeepBlocked:
        break;
    }
    return false;
}
