#include "Translations.h"

#include "info/ApplicationInfo.h"
#include "locale/LocalForms.h"

#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>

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
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    const wxString language =
        ChooseLanguage(wxGetenv("LANGUAGE"), messages ? wxString(messages) : wxString(),
                       translations->GetAvailableTranslations(TextDomain));
    if (language.empty()) {
        // English: the texts as written, and wx's own in English too.
        translations->SetLanguage(wxLANGUAGE_ENGLISH_US);
        return;
    }
    translations->SetLanguage(language);
    // wx's own buttons (OK, Cancel) in the same language.
    translations->AddStdCatalog();
    translations->AddCatalog(TextDomain);
}
