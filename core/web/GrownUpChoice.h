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

// The rule that lets the address's whole site through ("www.example.org"),
// or that address alone ("=https://www.example.org/path", any query or
// fragment); empty when the address is no web address. Both read the address
// as the engine does.
wxString SiteRuleFor(const wxString& address);
wxString PageRuleFor(const wxString& address);

// A web address's site as people name it: its host without a leading "www."
// ("pbskids.org"); empty for what is not a web page (the help page, the
// program's own pages).
wxString SiteNameOf(const wxString& address);

// The rules allowed for today in the stored form "YYYY-MM-DD rule rule":
// those rules on that day, none on any other.
wxString RulesForToday(const wxString& stored, const wxString& today);

// The stored form after adding a rule for today; rules of another day are dropped.
wxString AddRuleForToday(const wxString& stored, const wxString& today, const wxString& rule);
