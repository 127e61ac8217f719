#include "settings/SettingsStore.h"
#include "links/QuickLinks.h"
#include "settings/Settings.h"
#include "support/ScratchHome.h"

#include <set>
#include <sstream>

namespace {

class SettingsTest : public ScratchHomeTest
{
protected:
    static LoadedSettingsRecord Loaded() { return Settings::ForCurrentUser().Read().Loaded(); }
};

TEST_F(SettingsTest, EmptyStoreGivesBuiltInLinksAndStartPage)
{
    const LoadedSettingsRecord loaded = Loaded();
    EXPECT_EQ(loaded.StartPage, modSettings::BuiltInStartPage());
    EXPECT_EQ(loaded.StartPage, loaded.Links[0].Link) << "the start page is link 1's page";
    for (const QuickLink& link : loaded.Links) {
        EXPECT_FALSE(link.LinkName.empty());
        EXPECT_TRUE(link.Link.StartsWith("https://")) << link.Link;
        EXPECT_LE(link.LinkName.length(), 16u) << "a short friendly name fits a button: " << link.LinkName;
        EXPECT_FALSE(link.LinkName.Contains(".")) << "a name, not a host: " << link.LinkName;
        EXPECT_EQ(link.Icon, "");
    }
    EXPECT_NE(modSettings::ResetStartPage(), loaded.StartPage);
}

TEST_F(SettingsTest, StoredValuesLoadUntouchedIncludingEmptyOnes)
{
    WriteSettingsFile("[Settings]\n"
                      "DefaultPage=\n"
                      "LinkName1=\n"
                      "Link1=\n"
                      "LinkName2=\"  Owl Club  \"\n"
                      "Link2=\" http://owls.example/ \"\n"
                      "Icon2=/pictures/owl.gif\n");
    const LoadedSettingsRecord loaded = Loaded();
    EXPECT_EQ(loaded.StartPage, "");
    EXPECT_EQ(loaded.Links[0].LinkName, "");
    EXPECT_EQ(loaded.Links[0].Link, "");
    EXPECT_EQ(loaded.Links[1].LinkName, "  Owl Club  ");
    EXPECT_EQ(loaded.Links[1].Link, " http://owls.example/ ");
    EXPECT_EQ(loaded.Links[1].Icon, "/pictures/owl.gif");
    EXPECT_FALSE(loaded.Links[2].Link.empty()) << "missing keys still fall back";
}

TEST_F(SettingsTest, TypedSettersWriteTheKeysTheLoaderReads)
{
    const Settings settings = Settings::ForCurrentUser();
    ASSERT_TRUE(settings.SetStartPage("http://start.example/"));
    ASSERT_TRUE(settings.SetLinkName(3, "Owls"));
    ASSERT_TRUE(settings.SetLink(3, "http://owls.example/"));
    ASSERT_TRUE(settings.SetIcon(3, "/pictures/owl.gif"));
    ASSERT_TRUE(settings.SetParentalHash("$argon2id$stand-in"));

    const std::string file = ReadSettingsFile();
    for (const char* line : {"DefaultPage=http://start.example/", "LinkName3=Owls", "Link3=http://owls.example/",
                             "Icon3=/pictures/owl.gif", "Parental=$argon2id$stand-in"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    const SavedSettings saved = settings.Read();
    EXPECT_EQ(saved.Link(3).LinkName, "Owls");
    EXPECT_EQ(saved.ParentalHash(), "$argon2id$stand-in");
    EXPECT_EQ(saved.Loaded().StartPage, "http://start.example/");

    settings.Reset();
    EXPECT_EQ(settings.Read().Link(3).Link, "");
    EXPECT_EQ(settings.Read().StartPage(), modSettings::ResetStartPage());
    EXPECT_EQ(settings.Read().ParentalHash(), "$argon2id$stand-in") << "the reset leaves the password alone";
}

TEST_F(SettingsTest, TheAllowedSitesModeIsOnOnlyWhenTheKeySaysSo)
{
    const struct { const char* file; bool on; } cases[] = {
        {"[Settings]\n", false},
        {"[Settings]\nOnlyAllowedSites=1\n", true},
        {"[Settings]\nOnlyAllowedSites=0\n", false},
        {"[Settings]\nOnlyAllowedSites=\n", false},
        {"[Settings]\nOnlyAllowedSites=yes\n", false},
        {"[Settings]\nOnlyAllowedSites = 1 \n", true},  // spaces around a value are the file's, not the value's
    };
    for (const auto& c : cases) {
        WriteSettingsFile(c.file);
        EXPECT_EQ(Settings::ForCurrentUser().Read().OnlyAllowedSites(), c.on) << c.file;
    }

    const Settings settings = Settings::ForCurrentUser();
    ASSERT_TRUE(settings.SetOnlyAllowedSites(true));
    ASSERT_TRUE(settings.SetAllowedSites("pbskids.org .example.com/kids"));
    EXPECT_TRUE(settings.Read().OnlyAllowedSites());
    EXPECT_EQ(settings.Read().AllowedSites(), "pbskids.org .example.com/kids");
    EXPECT_NE(ReadSettingsFile().find("OnlyAllowedSites=1"), std::string::npos) << ReadSettingsFile();
}

TEST_F(SettingsTest, SafeSearchIsOnUnlessTheKeySaysZeroAndTheAdministratorCanLockIt)
{
    const struct { const char* file; const char* system; bool on; bool locked; } cases[] = {
        {"[Settings]\n", "", true, false},
        {"[Settings]\nSafeSearch=0\n", "", false, false},
        {"[Settings]\nSafeSearch = 0 \n", "", false, false},
        {"[Settings]\nSafeSearch=1\n", "", true, false},
        {"[Settings]\nSafeSearch=\n", "", true, false},
        {"[Settings]\nSafeSearch=off\n", "", true, false},  // only a plain 0 turns it off
        {"[Settings]\n", "[Settings]\nSafeSearch=0\n", false, false},  // the administrator's default
        {"[Settings]\nSafeSearch=0\n", "[Settings]\nSafeSearch=1\n[Locked]\nSafeSearch=1\n", true, true},
        {"[Settings]\nSafeSearch=0\n", "[Locked]\nSafeSearch=1\n", true, true},  // locked to the built-in value
        {"[Settings]\nSafeSearch=0\n", "[Settings\n", false, false},  // the user's own file alone counts
        {"\xff\xfe[Settings]\nParental=x\n", "", true, false},  // damaged: the built-in value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.system);
        WriteSettingsFile(c.file);
        WriteSystemSettingsFile(c.system);
        const SavedSettings saved = Settings::ForCurrentUser().Read();
        EXPECT_EQ(saved.SafeSearch(), c.on);
        EXPECT_EQ(saved.Loaded().SafeSearch, c.on);
        EXPECT_EQ(saved.Locked(modSettings::SafeSearchKey), c.locked);
    }

    WriteSystemSettingsFile("");
    const Settings settings = Settings::ForCurrentUser();
    ASSERT_TRUE(settings.SetSafeSearch(false));
    EXPECT_NE(ReadSettingsFile().find("SafeSearch=0"), std::string::npos) << ReadSettingsFile();
    EXPECT_FALSE(settings.Read().SafeSearch());
    settings.Reset();
    EXPECT_FALSE(settings.Read().SafeSearch()) << "the Default command is about the links";
    ASSERT_TRUE(settings.SetSafeSearch(true));
    EXPECT_TRUE(settings.Read().SafeSearch());
}

TEST_F(SettingsTest, WhatTheParentMayNotLoosenIsWhatTheAdministratorLocksOrEverythingWhileUnreadable)
{
    WriteSystemSettingsFile("[Settings]\nAllowedSites=school.example\n[Locked]\nAllowedSites=1\nDailyMinutes=yes\n");
    LockedLimits locks = Settings::ForCurrentUser().Read().Locks();
    EXPECT_TRUE(locks.allowedSites);
    EXPECT_FALSE(locks.allowedToday);
    EXPECT_TRUE(locks.dailyMinutes);
    EXPECT_FALSE(locks.bedtime);

    WriteSystemSettingsFile("[Settings\n");
    locks = Settings::ForCurrentUser().Read().Locks();
    EXPECT_TRUE(locks.allowedSites && locks.allowedToday && locks.dailyMinutes && locks.bedtime)
        << "the locks cannot be known";
}

TEST_F(SettingsTest, ChangeSavesTheLinkOnlyWithAnAddressAndAPicture)
{
    const struct { int link; const char* url; const char* picture; LinkChange change; } cases[] = {
        {0, "", "", LinkChange::StartPageOnly},
        {0, "http://a.example/", "/p.gif", LinkChange::StartPageOnly},
        {2, "http://a.example/", "/p.gif", LinkChange::LinkAndStartPage},
        {2, "", "/p.gif", LinkChange::Nothing},
        {2, "http://a.example/", "", LinkChange::Nothing},
        {4, "", "", LinkChange::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideLinkChange(c.link, c.url, c.picture), c.change) << c.link << " " << c.url << " " << c.picture;
}

TEST_F(SettingsTest, ResetWritesTheTwelveLinkKeysThenTheStartPage)
{
    std::vector<wxString> keys;
    for (const auto& [key, value] : modSettings::ResetWrites()) {
        keys.push_back(key);
        if (key != "DefaultPage")
            EXPECT_EQ(value, "") << key;
        else
            EXPECT_EQ(value, modSettings::ResetStartPage());
    }
    EXPECT_EQ(keys, (std::vector<wxString>{"Link1", "Link2", "Link3", "Link4", "LinkName1", "LinkName2",
                                           "LinkName3", "LinkName4", "Icon1", "Icon2", "Icon3", "Icon4",
                                           "DefaultPage"}));
}

TEST_F(SettingsTest, TheKeyTableHoldsEveryKeyTheProgramWritesAndNoOther)
{
    const Settings settings = Settings::ForCurrentUser();
    settings.SetStartPage("a");
    for (int n = 1; n <= QuickLinkCount; ++n) {
        settings.SetLinkName(n, "a");
        settings.SetLink(n, "a");
        settings.SetIcon(n, "a");
    }
    settings.SetParentalHash("a");
    settings.SetOnlyAllowedSites(true);
    settings.SetAllowedSites("a");
    settings.SetAllowedToday("a");
    settings.SetDailyMinutes("1");
    settings.SetBedtime("a");
    settings.SetKeepActivityDays(1);
    settings.SetSafeSearch(false);

    std::set<wxString> written;
    std::istringstream file(ReadSettingsFile());
    for (std::string line; std::getline(file, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            written.insert(wxString::FromUTF8(line.substr(0, equals)));
    std::set<wxString> table;
    for (const modSettings::SavedKey& key : modSettings::Keys())
        table.insert(key.name);
    EXPECT_EQ(written, table);
}

} // namespace

namespace {

// With the list locked, the start page and quick links are always allowed only
// where the administrator set them: a parent's own would open any site.
TEST_F(SettingsTest, ALockedListAlwaysAllowsOnlyTheAdministratorsOwnPages)
{
    const Settings settings = Settings::ForCurrentUser();
    settings.SetStartPage("https://games.test/");
    settings.SetLink(1, "https://cartoons.test/");
    for (int n = 2; n <= QuickLinkCount; ++n)
        settings.SetLink(n, "");
    const struct { const char* system; std::vector<wxString> always; } cases[] = {
        {"", {"https://games.test/", "https://cartoons.test/"}},
        {"[Settings]\nAllowedSites=school.test\n[Locked]\nAllowedSites=1\n", {}},
        {"[Settings]\nAllowedSites=school.test\nDefaultPage=https://school.test/\n[Locked]\nAllowedSites=1\n"
         "DefaultPage=1\n",
         {"https://school.test/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        WriteSystemSettingsFile(c.system);
        std::vector<wxString> always;
        for (const wxString& address : settings.Read().Loaded().AlwaysAllowed)
            if (!address.empty())
                always.push_back(address);
        EXPECT_EQ(always, c.always);
    }
}

} // namespace
