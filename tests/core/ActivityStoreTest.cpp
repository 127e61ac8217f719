#include "activity/ActivityStore.h"
#include "support/ScratchHome.h"

#include <sqlite3.h>

#include <ctime>
#include <tuple>

namespace fs = std::filesystem;

namespace {

const wxString kDay = "2026-12-13";

class ActivityStoreTest : public ScratchHomeTest
{
protected:
    fs::path File() const { return Home() / "activity.sqlite"; }
    ActivityStore::Reporter Collect()
    {
        return [this](const wxString& message) { said.push_back(message); };
    }
    std::vector<wxString> said;
};

TEST_F(ActivityStoreTest, BlockedAddressesComeBackNewestFirstAndTheListHoldsTheLastTwoHundred)
{
    {
        ActivityStore store(File(), Collect());
        ASSERT_TRUE(store.RecordBlocked("http://first.example/", 1000, kDay));
        ASSERT_TRUE(store.RecordBlocked("http://quote.example/?q=it's \"odd\"; DROP TABLE blocked;--", 1001, kDay));
        const auto recent = store.RecentBlocked();
        ASSERT_EQ(recent.size(), 2u);
        EXPECT_EQ(recent[0].address, "http://quote.example/?q=it's \"odd\"; DROP TABLE blocked;--");
        EXPECT_EQ(recent[0].at, 1001);
        EXPECT_EQ(recent[1].address, "http://first.example/");
        for (int n = 0; n < 250; ++n)
            store.RecordBlocked(wxString::Format("http://site%d.example/", n), 2000 + n, kDay);
    }
    ActivityStore again(File(), Collect());
    const auto recent = again.RecentBlocked();
    ASSERT_EQ(recent.size(), size_t(ActivityStore::KeptBlocked)) << "kept across a restart, and only the newest";
    EXPECT_EQ(recent.front().address, "http://site249.example/");
    EXPECT_EQ(recent.back().address, "http://site50.example/");
    EXPECT_TRUE(said.empty());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST_F(ActivityStoreTest, ADamagedDatabaseIsSetAsideAndANewOneStarts)
{
    WriteWholeFile(File(), std::string(4096, 'x'));
    ActivityStore store(File(), Collect());
    ASSERT_EQ(said.size(), 1u) << "told once";
    EXPECT_TRUE(said[0].Contains(".damaged-")) << said[0];
    EXPECT_TRUE(store.RecordBlocked("http://after.example/", 5, kDay));
    EXPECT_EQ(store.RecentBlocked().size(), 1u);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(Home()))
        kept += entry.path().filename().string().starts_with("activity.sqlite.damaged-");
    EXPECT_EQ(kept, 1);
}

TEST_F(ActivityStoreTest, AStoreThatCannotBeWrittenPausesRecordingWithOneMessage)
{
    const fs::path folder = Home() / "locked";
    fs::create_directories(folder);
    fs::permissions(Home(), fs::perms(0777));
    fs::permissions(folder, fs::perms(0555));
    // Root writes anywhere: the check runs as an ordinary user.
    const std::string out = (Home() / "out.txt").string();
    EXPECT_EQ(RunCoreHelperAsUser({"record-blocked", (folder / "activity.sqlite").string(), "http://x.example/"}, out,
                                  "/dev/null"),
              0);
    const std::string text = ReadWholeFile(out);
    EXPECT_NE(text.find("recorded: no"), std::string::npos) << text;
    EXPECT_NE(text.find("said: 1"), std::string::npos) << "one message for both failures: " << text;
    fs::permissions(folder, fs::perms(0755));
}

TEST_F(ActivityStoreTest, ANewerSchemaThanThisProgramKnowsIsLeftAlone)
{
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ActivityStore store(File(), Collect());
    EXPECT_FALSE(store.RecordBlocked("http://x.example/", 1, kDay));
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(fs::exists(File())) << "not taken for damage";
}

TEST_F(ActivityStoreTest, VisitsTimeAndBlockedAddressesAreKeptByDay)
{
    const wxString sun = "2026-12-13", mon = "2026-12-14";
    ActivityStore store(File(), Collect());
    const std::int64_t first = store.RecordVisit({100, "https://pbskids.org/games", "", "pbskids.org"}, sun);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(store.SetVisitTitle(first, "Games"));
    store.RecordVisit({200, "https://www.sesamestreet.org/", "Sesame Street", "sesamestreet.org"}, sun);
    store.RecordVisit({90000, "https://pbskids.org/", "PBS KIDS", "pbskids.org"}, mon);
    store.RecordBlocked("https://videos.example/", 300, sun);

    // Counted ticks, the last of Sunday's and the first of Monday's across midnight.
    for (const auto& [day, site, seconds] : {std::tuple{sun, "pbskids.org", 50}, {sun, "sesamestreet.org", 600},
                                             {sun, "pbskids.org", 55}, {mon, "pbskids.org", 5}})
        EXPECT_TRUE(store.AddSiteTime(day, site, seconds));

    const auto visits = store.VisitsOn(sun);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].title, "Sesame Street") << "newest first";
    EXPECT_EQ(visits[1].title, "Games") << "the title that came later";
    EXPECT_EQ(visits[1].address, "https://pbskids.org/games");
    EXPECT_EQ(visits[1].at, 100);

    const auto sites = store.SitesOn(sun);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].site, "sesamestreet.org") << "most time first";
    EXPECT_EQ(sites[1].seconds, 105);
    ASSERT_EQ(store.SitesOn(mon).size(), 1u);
    EXPECT_EQ(store.SitesOn(mon)[0].seconds, 5);

    const auto totals = store.DayTotals("2026-12-01", mon);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].day, sun);
    EXPECT_EQ(totals[0].seconds, 705);
    EXPECT_EQ(totals[1].seconds, 5);
    EXPECT_TRUE(store.DayTotals("2026-12-15", "2026-12-20").empty());

    ASSERT_EQ(store.BlockedOn(sun).size(), 1u);
    EXPECT_TRUE(store.BlockedOn(mon).empty());

    // Retention: whole days before the first one kept, then everything.
    EXPECT_TRUE(store.RemoveBefore(mon));
    EXPECT_TRUE(store.VisitsOn(sun).empty());
    EXPECT_TRUE(store.SitesOn(sun).empty());
    EXPECT_TRUE(store.BlockedOn(sun).empty());
    EXPECT_EQ(store.VisitsOn(mon).size(), 1u);
    EXPECT_TRUE(store.RemoveBefore(wxString()));
    EXPECT_TRUE(store.VisitsOn(mon).empty());
    EXPECT_TRUE(store.DayTotals("2026-12-01", mon).empty());
    EXPECT_TRUE(said.empty());
}

TEST_F(ActivityStoreTest, AStoreOfTheFirstVersionIsMigratedKeepingItsBlockedAddresses)
{
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE blocked (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, address TEXT NOT NULL);"
                               "INSERT INTO blocked (at, address) VALUES (1797163200, 'http://old.example/');"
                               "PRAGMA user_version = 1;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ActivityStore store(File(), Collect());
    EXPECT_TRUE(said.empty());
    ASSERT_EQ(store.RecentBlocked().size(), 1u);
    // The old row gets the local day of its time (noon UTC on 13 December 2026).
    const std::time_t at = 1797163200;
    std::tm local{};
    localtime_r(&at, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    ASSERT_EQ(store.BlockedOn(day).size(), 1u);
    EXPECT_EQ(store.BlockedOn(day)[0].address, "http://old.example/");
    EXPECT_GT(store.RecordVisit({1, "https://a.example/", "A", "a.example"}, kDay), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), ActivityStore::SchemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(db);
}

} // namespace
