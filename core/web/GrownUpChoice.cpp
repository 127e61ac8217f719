#include "web/GrownUpChoice.h"

wxArrayString GrownUpChoiceTexts()
{
    wxArrayString texts;
    texts.Add("Allow this site always");
    texts.Add("Allow only this page (this address alone, until the program ends)");
    texts.Add("Allow this site for today");
    texts.Add("Keep it blocked");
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
