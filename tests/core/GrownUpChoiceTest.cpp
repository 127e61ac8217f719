#include "settings/Settings.h"
#include "web/GrownUpChoice.h"
#include "web/ProgramPages.h"
#include "web/SiteRules.h"

#include <gtest/gtest.h>

namespace {

TEST(GrownUpChoiceTest, TheRulesForASiteAndForOnePage)
{
    const struct { const char* address; const char* site; const char* page; } cases[] = {
        {"https://www.videos.example/watch?v=1#t", "www.videos.example", "=https://www.videos.example/watch"},
        {"http://127.0.0.2:8080/a/b.html", "127.0.0.2", "=http://127.0.0.2:8080/a/b.html"},
        {"http://[::1]:81/", "[::1]", "=http://[::1]:81/"},
        {"https://kids.example", "kids.example", "=https://kids.example/"},
        {"http://kids.example/@home/", "kids.example", "=http://kids.example/@home/"},
        {"http://kids.example:0/zero", "kids.example", "=http://kids.example:0/zero"},
        {"http://name:pw@kids.example/x", "kids.example", "=http://kids.example/x"},
        {"http://good.example\\@evil.example/", "good.example", "=http://good.example/@evil.example/"},
        {"file:///etc/passwd", "", ""},
        {"not an address", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SiteRuleFor(c.address), c.site) << c.address;
        EXPECT_EQ(PageRuleFor(c.address), c.page) << c.address;
        if (*c.site) {
            EXPECT_TRUE(SiteRules::FromText(SiteRuleFor(c.address)).Allows(c.address)) << c.address;
            EXPECT_TRUE(SiteRules::FromText(PageRuleFor(c.address)).Allows(c.address)) << c.address;
        }
    }
}

TEST(GrownUpChoiceTest, OnlyThisPageAllowsThatAddressAloneWithAnyQuery)
{
    const struct { const char* page; const char* address; bool allowed; } cases[] = {
        {"https://kids.example/", "https://kids.example/", true},
        {"https://kids.example/", "https://kids.example/?q=1#top", true},
        {"https://kids.example/", "https://kids.example/games", false},  // a site's first page is not the site
        {"https://kids.example/watch", "https://kids.example/watch/more", false},
        {"https://kids.example/watch", "https://kids.example/watch/", false},
        {"https://kids.example/watch", "https://kids.example/Watch", false},
        {"https://kids.example/watch", "https://sub.kids.example/watch", false},
        {"https://kids.example/watch", "http://kids.example/watch", false},
        {"https://kids.example/watch", "https://kids.example:8443/watch", false},
        {"https://kids.example/watch", "https://kids.example:443/watch", true},
        {"http://kids.example:0/zero", "http://kids.example/zero", false},  // port 0 is a port of its own
        {"http://kids.example:0/zero", "http://kids.example:8080/zero", false},
        {"http://kids.example/a%2Fb", "http://kids.example/a%2Fb?x", true},
        {"http://kids.example/a%2Fb", "http://kids.example/a/b", false},
        {"http://kids.example/%00", "http://kids.example/%00", true},
        {"http://kids.example/@home", "http://kids.example/@home", true},
        {"http://kids.example/\xc3\xa9", "http://kids.example/%C3%A9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SiteRules::FromText(PageRuleFor(wxString::FromUTF8(c.page))).Allows(wxString::FromUTF8(c.address)),
                  c.allowed)
            << c.page << " on " << c.address;
    EXPECT_TRUE(GrownUpChoiceTexts()[int(GrownUpChoice::AllowPageOnly)].Contains("this address alone"));
}

TEST(GrownUpChoiceTest, SitesAllowedForTodayCountOnlyOnThatDay)
{
    EXPECT_EQ(RulesForToday("2026-12-13 a.example b.example", "2026-12-13"), "a.example b.example");
    EXPECT_EQ(RulesForToday("2026-12-12 a.example", "2026-12-13"), "");
    EXPECT_EQ(RulesForToday("garbage", "2026-12-13"), "");
    EXPECT_EQ(RulesForToday("", "2026-12-13"), "");
    EXPECT_EQ(AddRuleForToday("2026-12-12 old.example", "2026-12-13", "new.example"), "2026-12-13 new.example");
    EXPECT_EQ(AddRuleForToday("2026-12-13 a.example", "2026-12-13", "b.example"), "2026-12-13 a.example b.example");

    LoadedSettingsRecord loaded;
    loaded.OnlyAllowedSites = true;
    loaded.AllowedSites = "kids.example";
    loaded.AllowedToday = "2026-12-13 games.example";
    loaded.StartPage = "https://start.example/";
    loaded.AlwaysAllowed = {loaded.StartPage};
    const auto today = SiteLimitsOf(loaded, "2026-12-13", "https://.page.example/one");
    ASSERT_TRUE(today);
    for (const char* address : {"https://kids.example/", "https://games.example/", "https://page.example/one",
                                "https://start.example/x"})
        EXPECT_TRUE(today->parentRules.Allows(address) || today->alwaysAllowed.Allows(address)) << address;
    EXPECT_FALSE(SiteLimitsOf(loaded, "2026-12-14")->parentRules.Allows("https://games.example/"))
        << "gone at midnight";
    loaded.OnlyAllowedSites = false;
    EXPECT_EQ(SiteLimitsOf(loaded, "2026-12-13"), nullptr) << "the mode is off";
}

TEST(GrownUpChoiceTest, ALockedListLetsNoSiteInByAnyChoice)
{
    const struct { const char* name; LockedLimits locks; bool always, page, today; } cases[] = {
        {"nothing locked", {}, false, false, false},
        {"the list", {.allowedSites = true}, true, true, true},
        {"today's sites", {.allowedToday = true}, false, false, true},
        {"only time", {.dailyMinutes = true, .bedtime = true}, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GrownUpChoiceLocked(GrownUpChoice::AllowSiteAlways, c.locks), c.always) << c.name;
        EXPECT_EQ(GrownUpChoiceLocked(GrownUpChoice::AllowPageOnly, c.locks), c.page) << c.name;
        EXPECT_EQ(GrownUpChoiceLocked(GrownUpChoice::AllowSiteToday, c.locks), c.today) << c.name;
        EXPECT_FALSE(GrownUpChoiceLocked(GrownUpChoice::KeepBlocked, c.locks)) << c.name;
    }
}

TEST(GrownUpChoiceTest, TheBlockPageKnowsItsAddress)
{
    const wxString address = "https://www.videos.example/watch?v=1&list=2#t";
    EXPECT_EQ(BlockedAddressOf(BlockedPageUri(address)), address);
    EXPECT_EQ(BlockedAddressOf("skyquill://page/crashed"), "");
    EXPECT_EQ(BlockedAddressOf("https://example.org/?address=x"), "");
}

} // namespace
