#include "time/UsageFile.h"
#include "support/ScratchHome.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

class UsageFileTest : public ScratchHomeTest
{
protected:
    fs::path File() const { return Home() / "usage.ini"; }
    UsageFile Store()
    {
        return UsageFile(File(), [this](const wxString& message) { said.push_back(message); });
    }
    void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
    int KeptCopies() const
    {
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(Home()))
            kept += entry.path().filename().string().starts_with("usage.ini.damaged-");
        return kept;
    }
    std::vector<wxString> said;
};

TEST_F(UsageFileTest, TodaysUseSurvivesARestartAndAnotherDayStartsFresh)
{
    const DayUsage today{"2026-12-13", 1234, 15, 600, true};
    ASSERT_TRUE(Store().Save(today));
    EXPECT_EQ(Store().Load("2026-12-13"), today);
    EXPECT_EQ(Store().Load("2026-12-14"), DayUsage{"2026-12-14"});
    // A clock moved back to yesterday gives no time back: the count comes along, what was given that day does not.
    EXPECT_EQ(Store().Load("2026-12-12"), (DayUsage{"2026-12-12", 1234}));
    EXPECT_EQ(KeptCopies(), 0);
    EXPECT_TRUE(said.empty());
}

TEST_F(UsageFileTest, AMissingFileIsAFreshDay)
{
    EXPECT_EQ(Store().Load("2026-12-13"), DayUsage{"2026-12-13"});
    EXPECT_TRUE(said.empty());
}

TEST_F(UsageFileTest, ADamagedFileIsSetAsideAndWhatCouldBeReadIsKept)
{
    const struct { const char* name; std::string text; DayUsage read; } cases[] = {
        {"seconds in words", "[Usage]\nDay=2026-12-13\nSeconds=lots\nExtraMinutes=5\n", {"2026-12-13", 0, 5}},
        {"negative seconds", "[Usage]\nDay=2026-12-13\nSeconds=-50\n", {"2026-12-13", 0}},
        {"not UTF-8 on a line", "[Usage]\nDay=2026-12-13\nSeconds=700\nNoLimit=\xff\xfe\n", {"2026-12-13", 700}},
        {"no day: the count is taken as today's", "[Usage]\nDay=13 December\nSeconds=900\n", {"2026-12-13", 900}},
        {"a group that is no day", "[2026-12-13]\nSeconds=300\n[someday]\nSeconds=5\n", {"2026-12-13", 300}},
        {"binary garbage", std::string("\0\x01\x02garbage", 10), {"2026-12-13"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(Home());
        fs::create_directories(Home());
        said.clear();
        Write(c.text);
        EXPECT_EQ(Store().Load("2026-12-13"), c.read) << c.name;
        EXPECT_EQ(KeptCopies(), 1) << c.name;
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_NE(said[0].find("was damaged"), wxNOT_FOUND) << said[0];
        // Replaced by what was read: the next start has nothing to complain of.
        EXPECT_EQ(Store().Load("2026-12-13"), c.read) << c.name;
        EXPECT_EQ(said.size(), 1u) << c.name;
    }
}

TEST_F(UsageFileTest, AFileThatCannotBeReadOrWrittenSaysWhy)
{
    std::ofstream(Home() / "not-a-folder") << "x";
    UsageFile store(Home() / "not-a-folder" / "usage.ini", [this](const wxString& message) { said.push_back(message); });
    EXPECT_FALSE(store.Save({"2026-12-13", 60}));
    EXPECT_TRUE(store.Problem().Contains("could not be saved")) << store.Problem();
    EXPECT_TRUE(said.empty()) << "the caller decides whom to tell";

    // A folder in the file's place cannot be read: no day is made up for it.
    fs::create_directories(File());
    UsageFile unreadable = Store();
    EXPECT_EQ(unreadable.Load("2026-12-13"), std::nullopt);
    EXPECT_TRUE(unreadable.Problem().Contains("cannot be read")) << unreadable.Problem();
    EXPECT_TRUE(said.empty());
}


// Earlier versions kept one day in a group of its own.
TEST_F(UsageFileTest, AFileOfTheEarlierFormIsRead)
{
    Write("[Usage]\nDay=2026-12-13\nSeconds=700\nExtraMinutes=15\nBedtimeGrace=0\nNoLimit=0\n");
    EXPECT_EQ(Store().Load("2026-12-13"), (DayUsage{"2026-12-13", 700, 15}));
    EXPECT_TRUE(said.empty());
    ASSERT_TRUE(Store().Save({"2026-12-13", 760, 15}));
    EXPECT_EQ(Store().Load("2026-12-13"), (DayUsage{"2026-12-13", 760, 15}));
}

// A start under a clock set a day ahead must not cost today its record.
TEST_F(UsageFileTest, EachDayKeepsItsOwnRecord)
{
    ASSERT_TRUE(Store().Save({"2026-12-13", 3000}));
    ASSERT_TRUE(Store().Save({"2026-12-14", 20}));
    EXPECT_EQ(Store().Load("2026-12-13"), (DayUsage{"2026-12-13", 3000}));
    EXPECT_EQ(Store().Load("2026-12-14"), (DayUsage{"2026-12-14", 20}));
    ASSERT_TRUE(Store().Save({"2026-12-14", 3100}));
    EXPECT_EQ(Store().Load("2026-12-13"), (DayUsage{"2026-12-13", 3100})) << "the clock moved back gives nothing back";
    EXPECT_EQ(Store().Load("2026-12-15"), DayUsage{"2026-12-15"});
}

TEST_F(UsageFileTest, TwoWritersNeverLowerEachOthersCount)
{
    UsageFile first = Store(), second = Store();
    ASSERT_TRUE(first.Save({"2026-12-13", 130, 0}));
    const auto merged = second.Save({"2026-12-13", 60, 15});
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, (DayUsage{"2026-12-13", 130, 15}));
    EXPECT_EQ(Store().Load("2026-12-13"), (DayUsage{"2026-12-13", 130, 15}));
}

// The days nearest the one saved stay: a few days under a wrong clock push out none of the real ones.
TEST_F(UsageFileTest, TheDaysNearestTheOneSavedAreKept)
{
    for (int day = 1; day <= 20; ++day)
        ASSERT_TRUE(Store().Save({wxString::Format("2026-12-%02d", day), day * 60}));
    ASSERT_TRUE(Store().Save({"2027-06-01", 5}));  // a clock far ahead, once
    ASSERT_TRUE(Store().Save({"2026-12-21", 60}));
    std::ifstream in(File());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("[2027-06-01]"), std::string::npos) << "the farthest day goes first";
    EXPECT_EQ(text.find("[2026-12-07]"), std::string::npos);
    EXPECT_NE(text.find("[2026-12-08]"), std::string::npos);
    EXPECT_EQ(Store().Load("2026-12-20"), (DayUsage{"2026-12-20", 1200}));
}

} // namespace
