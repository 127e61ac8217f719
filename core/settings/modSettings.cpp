#include "settings/modSettings.h"

#include "info/ApplicationInfo.h"

#include <algorithm>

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

// A key's built-in value; a quick link's key gets its link's number n.
using BuiltInValue = wxString (*)(int n);

wxString Empty(int) { return wxString(); }

// A key, or for a quick link's key its stem ("Link" names Link1 to Link4).
struct KeyRow
{
    const wxString& name;
    bool perLink;
    BuiltInValue builtIn;
    OnReset reset;
    const char* readBy;
};

const wxString kLinkStem = "Link";
const wxString kLinkNameStem = "LinkName";
const wxString kIconStem = "Icon";

// Every saved key, one row each. The Default command writes the rows it
// empties or resets in this order: the links' keys before the start page.
const KeyRow kKeys[] = {
    {kLinkStem, true, [](int n) { return wxString(kBuiltInLinks[n - 1].url); }, OnReset::Emptied,
     "the quick-link bar, the link settings window, the allowed-sites mode (always allowed)"},
    {kLinkNameStem, true, [](int n) { return wxString(kBuiltInLinks[n - 1].title); }, OnReset::Emptied,
     "the quick-link bar, the link settings window"},
    {kIconStem, true, Empty, OnReset::Emptied, "the quick-link bar, the link settings window"},
    {DefaultPageKey, false, [](int) { return BuiltInStartPage(); }, OnReset::MakersPortal,
     "the main window (start and Home), the link settings window, the allowed-sites mode (always allowed)"},
    {ParentalKey, false, Empty, OnReset::Kept, "the password gate and the password window; vital to the store"},
    {OnlyAllowedSitesKey, false, Empty, OnReset::Kept, "the page policy and the Allowed Sites window"},
    {AllowedSitesKey, false, Empty, OnReset::Kept, "the page policy and the Allowed Sites window"},
    {AllowedTodayKey, false, Empty, OnReset::Kept, "the page policy, the Allowed Sites window, Ask a grown-up"},
    {DailyMinutesKey, false, Empty, OnReset::Kept, "the time keeper and the Time Limits window"},
    {BedtimeKey, false, Empty, OnReset::Kept, "the time keeper and the Time Limits window"},
    {KeepActivityDaysKey, false, Empty, OnReset::Kept, "the activity store's pruning and the Activity window"},
    {SafeSearchKey, false, [](int) { return wxString("1"); }, OnReset::Kept,
     "the engine's request hook (search and video sites' strict modes) and the link settings window"},
};

} // namespace

wxString LinkNameKey(int n) { return wxString::Format("%s%d", kLinkNameStem, n); }
wxString LinkKey(int n) { return wxString::Format("%s%d", kLinkStem, n); }
wxString IconKey(int n) { return wxString::Format("%s%d", kIconStem, n); }

wxString BuiltInStartPage()
{
    return kBuiltInLinks[0].url;
}

wxString ResetStartPage()
{
    return wxString("http://") + ApplicationInfo::MakerAddress() + "/";
}

const std::vector<SavedKey>& Keys()
{
    static const std::vector<SavedKey> keys = [] {
        std::vector<SavedKey> expanded;
        for (const KeyRow& row : kKeys) {
            if (!row.perLink) {
                expanded.push_back({row.name, row.builtIn(0), row.reset, row.readBy});
                continue;
            }
            for (int n = 1; n <= QuickLinkCount; ++n)
                expanded.push_back({wxString::Format("%s%d", row.name, n), row.builtIn(n), row.reset, row.readBy});
        }
        return expanded;
    }();
    return keys;
}

wxString BuiltIn(const wxString& key)
{
    const auto& keys = Keys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const SavedKey& k) { return k.name == key; });
    return found == keys.end() ? wxString() : found->builtIn;
}

std::vector<std::pair<wxString, wxString>> ResetWrites()
{
    std::vector<std::pair<wxString, wxString>> writes;
    for (const SavedKey& key : Keys()) {
        if (key.reset == OnReset::Emptied)
            writes.emplace_back(key.name, wxString());
        else if (key.reset == OnReset::MakersPortal)
            writes.emplace_back(key.name, ResetStartPage());
    }
    return writes;
}

} // namespace modSettings
