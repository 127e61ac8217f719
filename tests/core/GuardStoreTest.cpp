#include "activity/ActivityStore.h"
#include "guard/AccountImport.h"
#include "guard/GuardStore.h"
#include "password/Password.h"
#include "support/LocalTimes.h"
#include "support/ScratchHome.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class GuardStoreTest : public ScratchHomeTest
{
protected:
    fs::path State() const { return Home() / "state"; }

    // One value of a PRAGMA of the store's database, read beside the store.
    std::string Pragma(const char* name) const { return Query(std::string("PRAGMA ") + name); }

    // The first column of the first row of a query, read beside the store.
    std::string Query(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(GuardStore::FileIn(State()).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* query = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        sqlite3_finalize(query);
        sqlite3_close(db);
        return value;
    }
};

TEST_F(GuardStoreTest, TheStateIsOneDatabaseWithASchemaVersionInAFolderOnlyItsOwnerEnters)
{
    fs::create_directories(State());
    fs::permissions(State(), fs::perms(0755));
    {
        GuardStore store(State());
        ASSERT_TRUE(store.Ready()) << store.Problem();
        ASSERT_TRUE(store.Import(1001, AccountData{{{"DailyMinutes", "30"}}}, SundayAt(9, 0)));
    }
    struct stat folder{};
    ASSERT_EQ(::stat(State().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "made private even when it was not";
    EXPECT_EQ(Pragma("user_version"), std::to_string(GuardStore::SchemaVersion));
    EXPECT_EQ(Pragma("journal_mode"), "wal");

    GuardStore again(State());
    EXPECT_EQ(again.Settings(1001)->at("DailyMinutes"), "30") << "kept across a restart";
    EXPECT_EQ(again.Guarded(1001), true);
    EXPECT_EQ(again.Guarded(1002), false);
}

TEST_F(GuardStoreTest, ADatabaseOfANewerSchemaIsLeftAlone)
{
    fs::create_directories(State());
    sqlite3* db = nullptr;
    sqlite3_open(GuardStore::FileIn(State()).c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 99;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    GuardStore store(State());
    EXPECT_FALSE(store.Ready());
    EXPECT_TRUE(store.Problem().Contains("newer")) << store.Problem();
    EXPECT_EQ(store.Guarded(1001), std::nullopt) << "nothing is guessed from a store it cannot read";
    EXPECT_EQ(Pragma("user_version"), "99");
}

TEST_F(GuardStoreTest, AccountsAreKeptApart)
{
    GuardStore store(State());
    ASSERT_TRUE(store.Import(1001, AccountData{{{"AllowedSites", "pbskids.org"}}}, 0));
    ASSERT_TRUE(store.Import(1002, AccountData{{{"AllowedSites", "other.example"}}}, 0));
    const std::int64_t visit = store.RecordVisit(1002, {SundayAt(10, 0), "https://other.example/", "", "other.example"},
                                                 "2026-12-13");
    ASSERT_NE(visit, 0);
    EXPECT_TRUE(store.SetVisitTitle(1001, visit, "Taken over"));
    EXPECT_EQ(store.VisitsOn(1002, "2026-12-13").at(0).title, "") << "one account cannot title another's visit";
    EXPECT_TRUE(store.VisitsOn(1001, "2026-12-13").empty());
    EXPECT_TRUE(store.SaveUsage(1001, {"2026-12-13", 600}, "pbskids.org", 600));
    EXPECT_EQ(store.Usage(1002, "2026-12-13")->seconds, 0);
    EXPECT_TRUE(store.RemoveActivityBefore(1001, ""));
    EXPECT_EQ(store.VisitsOn(1002, "2026-12-13").size(), 1u) << "clearing one account's activity keeps the other's";

    ASSERT_TRUE(store.Import(1001, AccountData{{{"DailyMinutes", "5"}}}, 0));
    EXPECT_EQ(store.Settings(1001)->count("AllowedSites"), 0u) << "guarding again replaces what was kept";
    EXPECT_EQ(store.Settings(1002)->at("AllowedSites"), "other.example");
}

TEST_F(GuardStoreTest, ALaterDaysCountHoldsAndOnlyTheDaysNearestTheOneSavedAreKept)
{
    GuardStore store(State());
    ASSERT_TRUE(store.SaveUsage(1001, {"2026-12-20", 900}));
    EXPECT_EQ(store.Usage(1001, "2026-12-13")->seconds, 900) << "a clock moved back gains nothing";
    EXPECT_EQ(store.Usage(1001, "2026-12-21")->seconds, 0);
    for (int day = 1; day <= 31; ++day)
        ASSERT_TRUE(store.SaveUsage(1001, {wxString::Format("2026-12-%02d", day), day}));
    ASSERT_TRUE(store.SaveUsage(1002, {"2026-11-01", 5}));
    EXPECT_EQ(Query("SELECT COUNT(*) || ' ' || MIN(day) FROM usage WHERE uid = 1001"), "14 2026-12-18");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM usage WHERE uid = 1002"), "1") << "another account's days are its own";
}

// What the user's own files held moves into the guard whole: the password's
// hash, every setting, every day's use and all the activity.
TEST_F(GuardStoreTest, AnAccountsOwnFilesMoveIntoTheGuardWhole)
{
    const wxString hash = HashPassword("Owl 7");
    WriteSettingsFile("[Settings]\nParental=" + hash.utf8_string() +
                      "\nDailyMinutes=45\nAllowedSites=pbskids.org starfall.com\nLink1=https://pbskids.org/\n");
    const fs::path folder = SettingsFile().parent_path();
    WriteWholeFile(folder / "usage.ini", "[2026-12-12]\nSeconds=1200\n[2026-12-13]\nSeconds=600\nExtraMinutes=15\n");
    {
        ActivityStore activity(folder / "activity.sqlite", nullptr);
        activity.RecordVisit({SundayAt(9, 0), "https://pbskids.org/", "PBS KIDS", "pbskids.org"}, "2026-12-13");
        activity.RecordBlocked("http://elsewhere.example/", SundayAt(9, 5), "2026-12-13");
        activity.AddSiteTime("2026-12-13", "pbskids.org", 600);
    }

    wxString problem;
    const std::optional<AccountData> data = ReadAccountFiles(folder, problem);
    ASSERT_TRUE(data) << problem;
    GuardStore store(State());
    ASSERT_TRUE(store.Import(1001, *data, SundayAt(10, 0)));

    const auto settings = *store.Settings(1001);
    EXPECT_EQ(settings.at("Parental"), hash);
    EXPECT_EQ(settings.at("DailyMinutes"), "45");
    EXPECT_EQ(settings.at("AllowedSites"), "pbskids.org starfall.com");
    EXPECT_EQ(settings.at("Link1"), "https://pbskids.org/");
    const DayUsage today = *store.Usage(1001, "2026-12-13");
    EXPECT_EQ(today.seconds, 600);
    EXPECT_EQ(today.extraMinutes, 15);
    EXPECT_EQ(store.Usage(1001, "2026-12-12")->seconds, 1200);
    ASSERT_EQ(store.VisitsOn(1001, "2026-12-13").size(), 1u);
    EXPECT_EQ(store.VisitsOn(1001, "2026-12-13")[0].title, "PBS KIDS");
    EXPECT_EQ(store.BlockedOn(1001, "2026-12-13").size(), 1u);
    EXPECT_EQ(store.SitesOn(1001, "2026-12-13").at(0).seconds, 600);
}

TEST_F(GuardStoreTest, FilesThatCannotBeReadWholeAreNotMoved)
{
    const fs::path folder = SettingsFile().parent_path();
    wxString problem;
    EXPECT_TRUE(ReadAccountFiles(folder, problem)) << "an account that never ran the browser moves as it is";

    WriteSettingsFile("[Settings]\nParental=\xff\xfe\nDailyMinutes=45\n");
    EXPECT_FALSE(ReadAccountFiles(folder, problem)) << "a damaged password must not turn into none";
    EXPECT_TRUE(problem.Contains("password")) << problem;

    WriteSettingsFile("[Settings]\nDailyMinutes=45\n");
    fs::create_directories(folder / "usage.ini");
    EXPECT_FALSE(ReadAccountFiles(folder, problem)) << "a day's use that cannot be read is not taken as none";
}

} // namespace
