// The build's page maker: fills the help page's template with the texts of
// one language, so that every language's page comes from the one template.
//   help-page TEMPLATE OUTPUT [LOCALE_FOLDER LANGUAGE]
// Each text between [[ and ]] is looked up in the program's catalog with its
// runs of white space as one space; without a language the template's own
// English is kept as written. @LANG@ becomes the page's language.
#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/translation.h>

#include <cstdio>

namespace {

wxString OneSpaced(const wxString& text)
{
    wxString spaced;
    bool space = false;
    for (const wxUniChar c : text) {
        const bool white = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (white && !spaced.empty())
            space = true;
        if (white)
            continue;
        if (space)
            spaced += ' ';
        space = false;
        spaced += c;
    }
    return spaced;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: help-page TEMPLATE OUTPUT [LOCALE_FOLDER LANGUAGE]\n");
        return 2;
    }
    wxInitializer initializer;
    wxString page;
    wxFFile in(wxString::FromUTF8(argv[1]), "rb");
    if (!in.IsOpened() || !in.ReadAll(&page, wxConvUTF8))
        return 1;

    const wxString language = argc == 5 ? wxString::FromUTF8(argv[4]) : wxString("en");
    if (argc == 5) {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(argv[3]));
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(language);
        if (!translations->AddCatalog("tovia-skyquill")) {
            std::fprintf(stderr, "help-page: no catalog for %s\n", argv[4]);
            return 1;
        }
    }

    wxString filled;
    size_t at = 0;
    for (size_t open = page.find("[[", at); open != wxString::npos; open = page.find("[[", at)) {
        const size_t close = page.find("]]", open);
        if (close == wxString::npos)
            return 1;
        const wxString text = page.substr(open + 2, close - open - 2);
        filled += page.substr(at, open - at) + (argc == 5 ? wxGetTranslation(OneSpaced(text)) : text);
        at = close + 2;
    }
    filled += page.substr(at);
    filled.Replace("@LANG@", language);

    wxFFile out(wxString::FromUTF8(argv[2]), "wb");
    return out.IsOpened() && out.Write(filled, wxConvUTF8) ? 0 : 1;
}
