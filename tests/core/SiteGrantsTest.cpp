#include "web/SiteGrants.h"
#include "support/LocalTimes.h"
#include "support/ScratchHome.h"

#include <ctime>
#include <memory>

namespace {

class SiteGrantsTest : public ScratchHomeTest
{
protected:
    void SetUp() override
    {
        ScratchHomeTest::SetUp();
        settings = std::make_unique<Settings>(Settings::ForCurrentUser());  // of the scratch home
        settings->SetOnlyAllowedSites(true);
    }
    bool Allows(const SiteGrants& grants, const wxString& address) const
    {
        return grants.Limits(settings->Read().Loaded())->parentRules.Allows(address);
    }

    std::unique_ptr<Settings> settings;
    std::int64_t now = SundayAt(20, 0);
};

TEST_F(SiteGrantsTest, EachChoiceAllowsWhatItSaysForAsLongAsItSays)
{
    SiteGrants grants(*settings, [this] { return now; });
    const wxString page = "https://www.treehouse.test/games/ball?level=2";
    ASSERT_FALSE(Allows(grants, page));

    EXPECT_FALSE(grants.Allow(page, GrownUpChoice::KeepBlocked));
    EXPECT_FALSE(Allows(grants, page));

    EXPECT_TRUE(grants.Allow(page, GrownUpChoice::AllowPageOnly));
    EXPECT_TRUE(Allows(grants, "https://www.treehouse.test/games/ball?level=3"));
    EXPECT_FALSE(Allows(grants, "https://www.treehouse.test/games/"));
    EXPECT_EQ(settings->Read().AllowedSites(), "") << "a page is for this run only";
    EXPECT_FALSE(Allows(SiteGrants(*settings, [this] { return now; }), page)) << "the next run";

    EXPECT_TRUE(grants.Allow("https://www.sandpit.test/", GrownUpChoice::AllowSiteToday));
    EXPECT_TRUE(Allows(grants, "https://www.sandpit.test/slide"));
    now = SundayAt(23, 59) + 120;
    EXPECT_TRUE(grants.DayChanged());
    EXPECT_FALSE(Allows(grants, "https://www.sandpit.test/slide")) << "today ends at midnight";
    EXPECT_FALSE(grants.DayChanged());

    EXPECT_TRUE(grants.Allow("http://www.pond.test/frogs", GrownUpChoice::AllowSiteAlways));
    EXPECT_EQ(settings->Read().AllowedSites(), "www.pond.test");
    EXPECT_TRUE(Allows(grants, "http://www.pond.test/toads"));
}

TEST_F(SiteGrantsTest, ALockedListTakesNoSiteInThroughAnotherKey)
{
    WriteSystemSettingsFile("[Settings]\nOnlyAllowedSites=1\nAllowedSites=school.test\n"
                            "[Locked]\nOnlyAllowedSites=1\nAllowedSites=1\n");
    SiteGrants grants(*settings, [this] { return now; });
    for (GrownUpChoice choice :
         {GrownUpChoice::AllowSiteAlways, GrownUpChoice::AllowSiteToday, GrownUpChoice::AllowPageOnly})
        EXPECT_FALSE(grants.Allow("https://games.test/", choice)) << int(choice);
    EXPECT_EQ(settings->Read().AllowedToday(), "");
    EXPECT_FALSE(Allows(grants, "https://games.test/"));
}

} // namespace
