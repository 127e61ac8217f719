#include "Translations.h"

#include "info/ApplicationInfo.h"

#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

void UseUserLanguage()
{
    // Dates and numbers of the C library and of wx follow the environment too.
    wxUILocale::UseDefault();
    // Catalogs beside the program in a build tree, then the installed ones
    // (../share/locale from the program's data folder).
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(ApplicationInfo::AppFolder() + "/locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxFileName::DirName(ApplicationInfo::DataFolder() + "/../locale").GetAbsolutePath());
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    // wx's own buttons (OK, Cancel) in the same language.
    translations->AddStdCatalog();
    translations->AddCatalog(TextDomain);
}
