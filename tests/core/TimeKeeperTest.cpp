#include "time/TimeKeeper.h"
#include "support/LocalTimes.h"
#include "support/ScratchHome.h"

#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TimeKeeperTest : public ScratchHomeTest
{
protected:
    fs::path File() const { return Home() / "time" / "usage.ini"; }

    std::unique_ptr<TimeKeeper> Start(const char* dailyMinutes = "1")
    {
        auto keeper = std::make_unique<TimeKeeper>(
            UsageFile(File(), [this](const wxString& message) { said.push_back(message); }), [this] { return now; },
            [this](const wxString& message) { notes.push_back(message); });
        keeper->SetLimits(TimeLimits::Parse(dailyMinutes, ""));
        keeper->Tick(true, nullptr);  // counting starts at the first tick
        return keeper;
    }

    // The child plays for the seconds given, one tick at a time.
    void Play(TimeKeeper& keeper, int seconds)
    {
        for (int done = 0; done < seconds; done += int(TimeTick.count())) {
            keeper.Input();
            now += TimeTick.count();
            keeper.Tick(true, nullptr);
        }
    }

    std::int64_t Saved() const { return UsageFile(File(), nullptr).Load("2026-12-13").value_or(DayUsage{}).seconds; }

    std::int64_t now = SundayAt(10, 0);
    std::vector<wxString> said, notes;
};

// A kill at any moment loses one tick at most, and the moment the time runs out is on the disk.
TEST_F(TimeKeeperTest, EveryTickThatCountedIsSaved)
{
    auto keeper = Start();
    Play(*keeper, 45);
    EXPECT_EQ(Saved(), 45);
    Play(*keeper, 15);
    EXPECT_EQ(keeper->Status().closed, Closed::TimeUp);
    EXPECT_EQ(Saved(), 60);

    keeper = Start();
    EXPECT_EQ(keeper->Status().closed, Closed::TimeUp) << "a restart gives nothing back";
    EXPECT_TRUE(notes.empty());
}

TEST_F(TimeKeeperTest, AnotherCopysLargerCountHoldsInThisOne)
{
    auto first = Start("10");
    auto second = Start("10");
    Play(*first, 300);
    Play(*second, 30);
    EXPECT_GE(second->Usage().seconds, 300) << "the larger count wins";
    EXPECT_EQ(Saved(), second->Usage().seconds);
}

// A day that cannot be kept would start afresh at every start: it counts as used up instead.
TEST_F(TimeKeeperTest, ADayThatCannotBeSavedCountsAsUsedUpUntilItCanBe)
{
    fs::create_directories(File().parent_path());
    std::ofstream(File().parent_path() / "blocker") << "x";
    const fs::path blocked = Home() / "time" / "blocker" / "usage.ini";
    auto keeper = std::make_unique<TimeKeeper>(
        UsageFile(blocked, nullptr), [this] { return now; }, [this](const wxString& message) { notes.push_back(message); });
    keeper->SetLimits(TimeLimits::Parse("30", ""));
    keeper->Tick(true, nullptr);
    EXPECT_EQ(keeper->Status().closed, Closed::TimeUp);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].Contains("counts as used up")) << notes[0];

    // The parent can still give time; the note is not repeated at every tick.
    keeper->GiveMoreTime(MoreTime::Minutes15);
    EXPECT_EQ(keeper->Status().closed, Closed::No);
    EXPECT_EQ(keeper->Status().secondsLeft, 15 * 60);
    Play(*keeper, 60);
    EXPECT_EQ(keeper->Status().secondsLeft, 14 * 60);
    EXPECT_EQ(notes.size(), 1u);

    // No limit set: nothing to use up.
    notes.clear();
    keeper = std::make_unique<TimeKeeper>(UsageFile(blocked, nullptr), [this] { return now; },
                                          [this](const wxString& message) { notes.push_back(message); });
    keeper->SetLimits(TimeLimits::Parse("", ""));
    EXPECT_EQ(keeper->Status().closed, Closed::No);
}

// A record that cannot be read would give a fresh day at every start.
TEST_F(TimeKeeperTest, ADayWhoseRecordCannotBeReadCountsAsUsedUp)
{
    fs::create_directories(File());  // a folder in the file's place: unreadable even for root
    auto keeper = Start("30");
    EXPECT_EQ(keeper->Status().closed, Closed::TimeUp);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].Contains("cannot be read")) << notes[0];
    keeper->GiveMoreTime(MoreTime::Minutes30);
    EXPECT_EQ(keeper->Status().secondsLeft, 30 * 60);
}

// The program saves first once its window is up, after the limits are known:
// the day is used up all the same, and only when the save fails.
TEST_F(TimeKeeperTest, AFirstSaveAfterTheLimitsUsesUpADayThatCannotBeSaved)
{
    // Read, but never saved: its lock cannot be taken (a folder in the lock file's place).
    const fs::path unsaved = Home() / "unsaved" / "usage.ini";
    fs::create_directories(unsaved.string() + ".lock");
    for (const bool saves : {false, true}) {
        SCOPED_TRACE(saves ? "the file can be saved" : "the file cannot be saved");
        notes.clear();
        const fs::path file = saves ? File() : unsaved;
        TimeKeeper keeper(UsageFile(file, nullptr), [this] { return now; },
                          [this](const wxString& message) { notes.push_back(message); }, TimeKeeper::FirstSave::Later);
        keeper.SetLimits(TimeLimits::Parse("30", ""));
        EXPECT_EQ(keeper.Status().closed, Closed::No) << "nothing is known to fail yet";
        keeper.SaveFirst();
        EXPECT_EQ(keeper.Status().closed, saves ? Closed::No : Closed::TimeUp);
        EXPECT_EQ(notes.size(), saves ? 0u : 1u);
        keeper.GiveMoreTime(MoreTime::Minutes15);
        EXPECT_EQ(keeper.Status().secondsLeft, (saves ? 45 : 15) * 60) << "the day is used up once only";
    }
}

TEST_F(TimeKeeperTest, SavingThatStopsWorkingIsToldOnceAndTheCountGoesOn)
{
    auto keeper = Start("30");
    Play(*keeper, 60);
    ASSERT_EQ(Saved(), 60);
    fs::remove_all(File().parent_path());
    std::ofstream(File().parent_path()) << "not a folder";
    Play(*keeper, 60);
    EXPECT_EQ(keeper->Usage().seconds, 120);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].Contains("still counted")) << notes[0];
    EXPECT_EQ(keeper->Status().closed, Closed::No) << "only a start without saving closes the day";

    fs::remove(File().parent_path());
    Play(*keeper, 5);
    EXPECT_EQ(Saved(), 125) << "saved again once it can be";
}

} // namespace
