#include "settings/modSettings.h"

#include "info/ApplicationInfo.h"


namespace modSettings {
namespace {

struct BuiltInLink
{
    const char* title;
    const char* url;
};

// Four well-known children's sites under the names children know them by;
// link 1's page doubles as the start page.
constexpr BuiltInLink kBuiltInLinks[QuickLinkCount] = {
    {"PBS KIDS", "https://pbskids.org/"},
    {"Sesame Street", "https://www.sesamestreet.org/"},
    {"Nat Geo Kids", "https://kids.nationalgeographic.com/"},
    {"Storyline Online", "https://www.storylineonline.net/"},
};

} // namespace

wxString LinkNameKey(int n) { return wxString::Format("LinkName%d", n); }
wxString LinkKey(int n) { return wxString::Format("Link%d", n); }
wxString IconKey(int n) { return wxString::Format("Icon%d", n); }

wxString BuiltInStartPage()
{
    return kBuiltInLinks[0].url;
}

wxString ResetStartPage()
{
    return wxString("http://") + ApplicationInfo::MakerAddress() + "/";
}

const std::vector<SavedKey>& LoadedKeys()
{
    static const std::vector<SavedKey> keys = [] {
        std::vector<SavedKey> k{{DefaultPageKey, BuiltInStartPage()}};
        for (int n = 1; n <= QuickLinkCount; ++n) {
            k.push_back({LinkNameKey(n), kBuiltInLinks[n - 1].title});
            k.push_back({LinkKey(n), kBuiltInLinks[n - 1].url});
            k.push_back({IconKey(n), wxString()});
        }
        return k;
    }();
    return keys;
}

std::vector<std::pair<wxString, wxString>> ResetWrites()
{
    std::vector<std::pair<wxString, wxString>> writes;
    for (auto key : {LinkKey, LinkNameKey, IconKey})
        for (int n = 1; n <= QuickLinkCount; ++n)
            writes.emplace_back(key(n), wxString());
    writes.emplace_back(DefaultPageKey, ResetStartPage());
    return writes;
}

} // namespace modSettings
