#include "guard/GuardService.h"
#include "password/Password.h"
#include "support/LocalTimes.h"
#include "support/ScratchHome.h"

#include <functional>
#include <memory>

namespace {

using GuardProtocol::UnlockOutcome;
constexpr std::int64_t kSecond = 1000000;

class GuardServiceTest : public ScratchHomeTest
{
protected:
    void SetUp() override
    {
        ScratchHomeTest::SetUp();
        store = std::make_unique<GuardStore>(Home() / "state");
        ASSERT_TRUE(store->Ready()) << store->Problem();
        service = std::make_unique<GuardService>(*store, std::vector<std::filesystem::path>{SystemConfigDir()},
                                                 [this] { return mono; }, [this] { return wall; });
    }

    void Guard(std::uint32_t uid, std::map<wxString, wxString> settings)
    {
        AccountData data;
        data.settings = std::move(settings);
        ASSERT_TRUE(store->Import(uid, data, wall)) << store->Problem();
    }

    // The child's account with a password and a minute a day.
    void GuardChild(const wxString& dailyMinutes = "1")
    {
        Guard(child.uid, {{"Parental", HashPassword("Owl 7")}, {"DailyMinutes", dailyMinutes},
                          {"AllowedSites", "pbskids.org"}, {"OnlyAllowedSites", "1"}});
    }

    void Pass(double seconds)
    {
        mono += std::int64_t(seconds * kSecond);
        wall += std::int64_t(seconds);
    }

    // One browser in use for the seconds given, reporting every five.
    GuardAnswer<GuardTime> Play(const GuardCaller& browser, int seconds, const wxString& site = wxString())
    {
        GuardAnswer<GuardTime> last = service->Report(browser, true, site);
        for (int done = 0; done < seconds; done += 5) {
            Pass(5);
            last = service->Report(browser, true, site);
        }
        return last;
    }

    std::unique_ptr<GuardStore> store;
    std::unique_ptr<GuardService> service;
    std::int64_t mono = 1000 * kSecond;
    std::int64_t wall = SundayAt(10, 0);
    const GuardCaller child{1001, ":1.10"};
    const GuardCaller childsOtherBrowser{1001, ":1.11"};
    const GuardCaller other{1002, ":1.20"};
};

// Every call that reads or changes an account, as one account's browser may make it.
struct Call
{
    const char* name;
    std::function<GuardFault(GuardService&, const GuardCaller&)> make;
    bool parents;  // needs the password on the connection
};

const std::vector<Call>& Calls()
{
    static const std::vector<Call> calls = {
        {"SettingsOf", [](GuardService& s, const GuardCaller& c) { return s.SettingsOf(c).fault; }, false},
        {"Time", [](GuardService& s, const GuardCaller& c) { return s.Time(c).fault; }, false},
        {"Report", [](GuardService& s, const GuardCaller& c) { return s.Report(c, true, "pbskids.org").fault; }, false},
        {"RecordVisit",
         [](GuardService& s, const GuardCaller& c) { return s.RecordVisit(c, "https://pbskids.org/", "", "pbskids.org").fault; },
         false},
        {"RecordBlocked", [](GuardService& s, const GuardCaller& c) { return s.RecordBlocked(c, "http://x.example/").fault; },
         false},
        {"SetSetting", [](GuardService& s, const GuardCaller& c) { return s.SetSetting(c, "AllowedSites", "").fault; }, true},
        {"GiveMoreTime", [](GuardService& s, const GuardCaller& c) { return s.GiveMoreTime(c, 0).fault; }, true},
        {"RecentBlocked", [](GuardService& s, const GuardCaller& c) { return s.RecentBlocked(c).fault; }, true},
        {"VisitsOn", [](GuardService& s, const GuardCaller& c) { return s.VisitsOn(c, "2026-12-13").fault; }, true},
        {"BlockedOn", [](GuardService& s, const GuardCaller& c) { return s.BlockedOn(c, "2026-12-13").fault; }, true},
        {"SitesOn", [](GuardService& s, const GuardCaller& c) { return s.SitesOn(c, "2026-12-13").fault; }, true},
        {"DayTotals",
         [](GuardService& s, const GuardCaller& c) { return s.DayTotals(c, "2026-12-01", "2026-12-13").fault; }, true},
        {"ClearActivity", [](GuardService& s, const GuardCaller& c) { return s.ClearActivity(c).fault; }, true},
    };
    return calls;
}

TEST_F(GuardServiceTest, AnAccountThatIsNotGuardedGetsNothingAndChangesNothing)
{
    GuardChild();
    EXPECT_TRUE(service->Hello(child).value);
    EXPECT_FALSE(service->Hello(other).value);
    for (const Call& call : Calls())
        EXPECT_EQ(call.make(*service, other), GuardFault::NotGuarded) << call.name;
    EXPECT_EQ(service->Unlock(other, "Owl 7").fault, GuardFault::NotGuarded) << "not even with the child's password";
    EXPECT_EQ(store->Settings(other.uid)->size(), 0u);
    EXPECT_EQ(store->Settings(child.uid)->at("AllowedSites"), "pbskids.org") << "the child's settings are untouched";
}

TEST_F(GuardServiceTest, EachAccountSeesItsOwnSettingsAndNeverThePasswordsHash)
{
    GuardChild();
    Guard(other.uid, {{"DefaultPage", "https://other.example/"}});
    const auto settings = service->SettingsOf(child);
    ASSERT_TRUE(settings.Ok());
    EXPECT_EQ(settings.value.at("AllowedSites"), "pbskids.org");
    EXPECT_EQ(settings.value.count("Parental"), 0u) << "the hash stays in the guard, where the password is checked";
    EXPECT_EQ(settings.value.count("DefaultPage"), 0u) << "another account's value is not this one's";
    EXPECT_EQ(service->SettingsOf(other).value.at("DefaultPage"), "https://other.example/");
}

TEST_F(GuardServiceTest, TheParentsCommandsNeedThePasswordOnThatConnectionForAWhile)
{
    GuardChild();
    for (const Call& call : Calls())
        EXPECT_EQ(call.make(*service, child), call.parents ? GuardFault::Locked : GuardFault::None) << call.name;

    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    for (const Call& call : Calls())
        EXPECT_EQ(call.make(*service, child), GuardFault::None) << call.name << " after the password";
    EXPECT_EQ(service->SetSetting(childsOtherBrowser, "AllowedSites", "").fault, GuardFault::Locked)
        << "another connection of the same account did not give the password";

    // Each command keeps it open; a long pause closes it.
    Pass(std::chrono::seconds(GuardService::UnlockLasts).count() - 1);
    EXPECT_TRUE(service->RecentBlocked(child).Ok());
    Pass(std::chrono::seconds(GuardService::UnlockLasts).count() + 1);
    EXPECT_EQ(service->RecentBlocked(child).fault, GuardFault::Locked);

    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    service->Lock(child);
    EXPECT_EQ(service->RecentBlocked(child).fault, GuardFault::Locked) << "locked again by the browser";
    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    service->Disconnected(child.connection);
    EXPECT_EQ(service->RecentBlocked(child).fault, GuardFault::Locked) << "a new connection by the same name";
}

TEST_F(GuardServiceTest, WrongPasswordsSlowDownAndATryDuringTheWaitIsNotChecked)
{
    GuardChild();
    for (int n = 0; n < TryPacer::FreeTries - 1; ++n)
        EXPECT_EQ(service->Unlock(child, "owl 7").value.outcome, UnlockOutcome::Wrong);
    auto answer = service->Unlock(child, "").value;
    EXPECT_EQ(answer.outcome, UnlockOutcome::Wrong) << "an empty entry opens nothing";
    EXPECT_EQ(answer.waitSeconds, 1);

    answer = service->Unlock(childsOtherBrowser, "Owl 7").value;
    EXPECT_EQ(answer.outcome, UnlockOutcome::TooSoon) << "the wait holds for the account, not the connection";
    Pass(1);
    answer = service->Unlock(child, "guess").value;
    EXPECT_EQ(answer.outcome, UnlockOutcome::Wrong);
    EXPECT_EQ(answer.waitSeconds, 2) << "the wait doubles";
    Pass(1);
    EXPECT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::TooSoon);
    Pass(1);
    EXPECT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    EXPECT_EQ(service->Unlock(child, "guess").value.waitSeconds, 0) << "the right one started afresh";
}

TEST_F(GuardServiceTest, AValueIsCheckedBeforeItIsKept)
{
    GuardChild();
    WriteSystemSettingsFile("[Settings]\nBedtime=19:00-07:00\n[Locked]\nBedtime=1\n");
    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    struct Case
    {
        const char* name;
        wxString key;
        wxString value;
        GuardFault fault;
    };
    const std::vector<Case> cases = {
        {"a key of the table", "DailyMinutes", "30", GuardFault::None},
        {"a quick link's key", "Link4", "https://example.org/", GuardFault::None},
        {"a key the program does not have", "Sneaky", "1", GuardFault::Invalid},
        {"a key that differs in case", "dailyminutes", "0", GuardFault::Invalid},
        {"a value of a megabyte", "AllowedSites", wxString('a', 1024 * 1024), GuardFault::Invalid},
        {"a value just within the bounds", "AllowedSites", wxString('a', GuardProtocol::MaxValueBytes),
         GuardFault::None},
        {"a typed password", "Parental", "letmein", GuardFault::Invalid},
        {"a new password's hash", "Parental", HashPassword("Badger 3"), GuardFault::None},
        {"a key the administrator locks", "Bedtime", "", GuardFault::Refused},
    };
    for (const Case& c : cases) {
        const auto before = store->Settings(child.uid);
        EXPECT_EQ(service->SetSetting(child, c.key, c.value).fault, c.fault) << c.name;
        if (c.fault != GuardFault::None)
            EXPECT_EQ(store->Settings(child.uid), before) << c.name << ": nothing changed";
    }
    EXPECT_EQ(store->Settings(child.uid)->at("DailyMinutes"), "30");
    service->Lock(child);
    EXPECT_EQ(service->Unlock(child, "Badger 3").value.outcome, UnlockOutcome::Accepted) << "the new password holds";
}

TEST_F(GuardServiceTest, TheTimeIsCountedByTheGuardsClocksAndNeverByTheBrowsers)
{
    GuardChild("1");
    Play(child, 30);
    EXPECT_EQ(service->Time(child).value.usage.seconds, 30);

    // No browser's clock comes into it, and of the guard's own only the
    // monotonic one counts: a wall clock that jumps adds nothing.
    wall += 3600;
    EXPECT_EQ(service->Report(child, true, "").value.usage.seconds, 30);

    // A killed browser's next copy (a new connection) goes on from the count.
    Play(childsOtherBrowser, 30);
    const GuardTime time = service->Time(childsOtherBrowser).value;
    EXPECT_EQ(time.usage.seconds, 60);
    EXPECT_EQ(time.status.closed, Closed::TimeUp);
    EXPECT_EQ(time.now.day, "2026-12-13");

    // A used-up day stays used up for every connection, and more time opens it.
    EXPECT_EQ(service->Time(child).value.status.closed, Closed::TimeUp);
    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    const GuardTime more = service->GiveMoreTime(child, unsigned(MoreTime::Minutes15)).value;
    EXPECT_EQ(more.status.closed, Closed::No);
    EXPECT_EQ(more.status.secondsLeft, 15 * 60);
    EXPECT_EQ(service->GiveMoreTime(child, 4).fault, GuardFault::Invalid) << "no such choice";
}

TEST_F(GuardServiceTest, TwoBrowsersOfTheSameChildCountOnce)
{
    GuardChild("10");
    service->Report(child, true, "");
    Pass(2.5);
    service->Report(childsOtherBrowser, true, "");
    for (int n = 0; n < 12; ++n) {
        Pass(2.5);
        service->Report(n % 2 ? childsOtherBrowser : child, true, "");
    }
    EXPECT_EQ(service->Time(child).value.usage.seconds, 32) << "32.5 seconds really passed";
}

TEST_F(GuardServiceTest, TheActivityIsKeptAtTheGuardsTimeAndReadOnlyWithThePassword)
{
    GuardChild("");
    ASSERT_TRUE(service->RecordVisit(child, "https://pbskids.org/games", "", "pbskids.org").value);
    ASSERT_TRUE(service->SetVisitTitle(child, "Games").value);
    EXPECT_FALSE(service->SetVisitTitle(childsOtherBrowser, "Not mine").value) << "only the connection's own page";
    ASSERT_TRUE(service->RecordBlocked(child, "http://elsewhere.example/").value);
    Play(child, 20, "pbskids.org");

    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    const auto visits = service->VisitsOn(child, "2026-12-13").value;
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].title, "Games");
    EXPECT_EQ(visits[0].at, SundayAt(10, 0));
    EXPECT_EQ(service->BlockedOn(child, "2026-12-13").value.size(), 1u);
    EXPECT_EQ(service->RecentBlocked(child).value.size(), 1u);
    const auto sites = service->SitesOn(child, "2026-12-13").value;
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].seconds, 20);
    EXPECT_EQ(service->DayTotals(child, "2026-12-01", "2026-12-13").value.size(), 1u);
    EXPECT_EQ(service->VisitsOn(child, "13 December").fault, GuardFault::Invalid);

    ASSERT_TRUE(service->ClearActivity(child).Ok());
    EXPECT_TRUE(service->VisitsOn(child, "2026-12-13").value.empty());
    EXPECT_EQ(service->Time(child).value.usage.seconds, 20) << "clearing the activity gives no time back";
}

TEST_F(GuardServiceTest, NothingIsRecordedWhileTheParentKeepsNoActivity)
{
    Guard(child.uid, {{"Parental", HashPassword("Owl 7")}, {"KeepActivityDays", "0"}});
    EXPECT_FALSE(service->RecordVisit(child, "https://pbskids.org/", "", "pbskids.org").value);
    EXPECT_FALSE(service->RecordBlocked(child, "http://elsewhere.example/").value);
    Play(child, 10, "pbskids.org");
    ASSERT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted);
    EXPECT_TRUE(service->VisitsOn(child, "2026-12-13").value.empty());
    EXPECT_TRUE(service->SitesOn(child, "2026-12-13").value.empty());
    EXPECT_EQ(service->Time(child).value.usage.seconds, 10) << "the time still counts";
}

TEST_F(GuardServiceTest, OversizedArgumentsAreRefusedAndChangeNothing)
{
    GuardChild();
    const wxString huge('x', 1024 * 1024);
    EXPECT_EQ(service->Unlock(child, huge).fault, GuardFault::Invalid);
    EXPECT_EQ(service->Report(child, true, huge).fault, GuardFault::Invalid);
    EXPECT_EQ(service->RecordVisit(child, huge, "", "pbskids.org").fault, GuardFault::Invalid);
    EXPECT_EQ(service->RecordVisit(child, "https://pbskids.org/", huge, "pbskids.org").fault, GuardFault::Invalid);
    EXPECT_EQ(service->RecordBlocked(child, huge).fault, GuardFault::Invalid);
    EXPECT_EQ(service->SetVisitTitle(child, huge).fault, GuardFault::Invalid);
    EXPECT_EQ(service->Unlock(child, "Owl 7").value.outcome, UnlockOutcome::Accepted)
        << "a refused argument is no wrong try";
}

} // namespace
