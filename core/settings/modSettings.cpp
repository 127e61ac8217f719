#include "settings/modSettings.h"

#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <map>

namespace modSettings {
namespace {

struct BuiltInLink
{
    const char* title;
    const char* url;
};

// Four well-known children's sites; link 1's page doubles as the start page.
constexpr BuiltInLink kBuiltInLinks[QuickLinkCount] = {
    {"pbskids.org", "https://pbskids.org/"},
    {"www.sesamestreet.org", "https://www.sesamestreet.org/"},
    {"kids.nationalgeographic.com", "https://kids.nationalgeographic.com/"},
    {"www.storylineonline.net", "https://www.storylineonline.net/"},
};

std::function<void(const wxString&)>& StartPageField()
{
    static std::function<void(const wxString&)> field;
    return field;
}

std::map<int, std::function<void()>>& LinksListeners()
{
    static std::map<int, std::function<void()>> listeners;
    return listeners;
}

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

void SetStartPageField(std::function<void(const wxString&)> field)
{
    StartPageField() = std::move(field);
}

int AddLinksChangedListener(std::function<void()> listener)
{
    static int nextId = 0;
    LinksListeners().emplace(++nextId, std::move(listener));
    return nextId;
}

void RemoveLinksChangedListener(int id)
{
    LinksListeners().erase(id);
}

} // namespace modSettings

namespace {
LoadedSettingsRecord g_loaded;
} // namespace

const LoadedSettingsRecord& LoadedSettings()
{
    return g_loaded;
}

void LoadSettings()
{
    using namespace modSettings;
    // One reading of the file serves every key.
    const SettingsSnapshot saved = SettingsStore::ForCurrentUser().Load(ApplicationInfo::AppTitle);
    auto read = [&](const wxString& name) {
        const auto& keys = LoadedKeys();
        const auto key = std::find_if(keys.begin(), keys.end(), [&](const SavedKey& k) { return k.name == name; });
        return saved.Read(Section, name, key->builtIn);
    };

    g_loaded.StartPage = read(DefaultPageKey);
    if (const auto& field = StartPageField())
        field(g_loaded.StartPage);

    for (int n = 1; n <= QuickLinkCount; ++n) {
        QuickLink& link = g_loaded.Links[n - 1];
        link.LinkName = read(LinkNameKey(n));
        link.Link = read(LinkKey(n));
        link.Icon = read(IconKey(n));
    }

    // A listener may remove itself while being told.
    const auto listeners = LinksListeners();
    for (const auto& [id, listener] : listeners)
        listener();
}
