#pragma once

#include "settings/modSettings.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// What a parent may choose when the child asks about a blocked address.
enum class GrownUpChoice
{
    AllowSiteAlways,  // the site joins the parent's list
    AllowPageOnly,    // this address alone (any query), until the program ends
    AllowSiteToday,   // the site, until midnight
    KeepBlocked,
};

// The choices as the parent reads them, in the order of GrownUpChoice.
wxArrayString GrownUpChoiceTexts();

// Whether the choice would let in a site past a locked list: shown greyed, and refused.
bool GrownUpChoiceLocked(GrownUpChoice choice, const LockedLimits& locks);
