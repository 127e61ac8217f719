#include "activity/ActivityRecorder.h"
#include "support/LocalTimes.h"
#include "support/ScratchHome.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace {

const wxString kToday = "2026-12-13";

class ActivityRecorderTest : public ScratchHomeTest
{
protected:
    ActivityRecorder Recorder()
    {
        return ActivityRecorder(
            [this] { return std::make_unique<ActivityStore>(Home() / "activity.sqlite", nullptr); },
            [this] { return now; });
    }
    std::int64_t now = SundayAt(12, 0);
};

TEST_F(ActivityRecorderTest, EachPageIsOneVisitWhoseTitleFollowsItAndItsSiteGetsTheTimeCounted)
{
    ActivityRecorder recorder = Recorder();
    recorder.SetDaysKept(30);
    recorder.PageShown("https://www.pbskids.org/games", "");
    recorder.PageShown("https://www.pbskids.org/games", "Games");  // the title comes later
    recorder.TimeCounted(kToday, 5);
    recorder.PageShown("https://starfall.com/", "Starfall");
    recorder.TimeCounted(kToday, 10);
    recorder.PageShown("file:///usr/share/tovia-skyquill/help.htm", "Help");  // no site: not a visit
    recorder.TimeCounted(kToday, 20);
    recorder.Blocked("http://elsewhere.example/");

    const auto visits = recorder.Store().VisitsOn(kToday);
    ASSERT_EQ(visits.size(), 2u);
    std::vector<wxString> titles;
    for (const PageVisit& visit : visits)
        titles.push_back(visit.title);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Games"), titles.end());
    std::map<wxString, std::int64_t> seconds;
    for (const SiteTime& site : recorder.Store().SitesOn(kToday))
        seconds[site.site] = site.seconds;
    EXPECT_EQ(seconds, (std::map<wxString, std::int64_t>{{"pbskids.org", 5}, {"starfall.com", 10}}));
    EXPECT_EQ(recorder.Store().RecentBlocked().size(), 1u);
}

TEST_F(ActivityRecorderTest, NothingIsRecordedOrRemovedUntilTheParentsChoiceIsKnownOrWhileItIsNone)
{
    {
        ActivityRecorder recorder = Recorder();
        recorder.Store().AddSiteTime("2026-10-01", "old.example", 60);
        recorder.Retain();  // the days kept are not known yet: nothing goes on a guess
        recorder.PageShown("https://pbskids.org/", "PBS");
        recorder.Blocked("http://elsewhere.example/");
        EXPECT_TRUE(recorder.Store().VisitsOn(kToday).empty());
        EXPECT_TRUE(recorder.Store().RecentBlocked().empty());
        EXPECT_EQ(recorder.Store().SitesOn("2026-10-01").size(), 1u);

        recorder.SetDaysKept(0);
        recorder.PageShown("https://starfall.com/", "Starfall");
        recorder.TimeCounted(kToday, 5);
        EXPECT_TRUE(recorder.Store().VisitsOn(kToday).empty());
        EXPECT_TRUE(recorder.Store().SitesOn(kToday).empty());
    }
    ActivityRecorder recorder = Recorder();
    recorder.SetDaysKept(30);
    recorder.Retain();
    EXPECT_TRUE(recorder.Store().SitesOn("2026-10-01").empty()) << "older than 30 days";
}

TEST_F(ActivityRecorderTest, OldActivityGoesOnceADayAndWhenTheParentKeepsFewerDays)
{
    ActivityRecorder recorder = Recorder();
    recorder.Store().AddSiteTime("2026-12-01", "a.example", 60);
    recorder.SetDaysKept(30);
    recorder.Retain();
    EXPECT_EQ(recorder.Store().SitesOn("2026-12-01").size(), 1u);
    recorder.SetDaysKept(7);
    recorder.Retain();
    EXPECT_TRUE(recorder.Store().SitesOn("2026-12-01").empty());

    recorder.Store().AddSiteTime("2026-12-06", "b.example", 60);
    now += 86400;  // a day later the 6th is older than 7 days
    recorder.Retain();
    EXPECT_TRUE(recorder.Store().SitesOn("2026-12-06").empty());
}

} // namespace
