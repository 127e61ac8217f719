#pragma once

#include <wx/string.h>

// The program's texts in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), from the gettext catalogs beside the program in a build tree, or in
// share/locale where it is installed. English needs no catalog.
inline const wxString TextDomain = "tovia-skyquill";

void UseUserLanguage();
