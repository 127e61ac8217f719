#include "activity/ActivityStore.h"
#include "support/ScratchHome.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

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

TEST_F(ActivityStoreTest, BlockedAddressesComeBackNewestFirstAndOnlyTheLastTwoHundredStay)
{
    {
        ActivityStore store(File(), Collect());
        ASSERT_TRUE(store.RecordBlocked("http://first.example/", 1000));
        ASSERT_TRUE(store.RecordBlocked("http://quote.example/?q=it's \"odd\"; DROP TABLE blocked;--", 1001));
        const auto recent = store.RecentBlocked();
        ASSERT_EQ(recent.size(), 2u);
        EXPECT_EQ(recent[0].address, "http://quote.example/?q=it's \"odd\"; DROP TABLE blocked;--");
        EXPECT_EQ(recent[0].at, 1001);
        EXPECT_EQ(recent[1].address, "http://first.example/");
        for (int n = 0; n < 250; ++n)
            store.RecordBlocked(wxString::Format("http://site%d.example/", n), 2000 + n);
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
    EXPECT_TRUE(store.RecordBlocked("http://after.example/", 5));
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
    EXPECT_FALSE(store.RecordBlocked("http://x.example/", 1));
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(fs::exists(File())) << "not taken for damage";
}

} // namespace
