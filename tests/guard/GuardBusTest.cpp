// The real guard on a private system bus, called by test accounts as any
// program of theirs could call it.

#include "guard/TryPacer.h"
#include "support/GuardTesting.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

namespace {

const std::string kNotGuarded = "error com.pipwander.ToviaSkyquill.Guard.Error.NotGuarded";
const std::string kInvalidArgs = "error org.freedesktop.DBus.Error.InvalidArgs";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(GuardedChildTest, TheChildsFilesMovedIntoTheGuardAndAnotherAccountGetsNoneOfThem)
{
    EXPECT_FALSE(std::filesystem::exists(child->ProgramFolder() / "settings.ini")) << "moved, not copied";
    EXPECT_FALSE(std::filesystem::exists(child->ProgramFolder() / "usage.ini"));
    EXPECT_EQ(child->Probe({"call", "Hello"}), "(true,)");
    const std::string settings = child->Probe({"call", "GetSettings"});
    EXPECT_NE(settings.find("'AllowedSites': 'pbskids.org'"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("Parental"), std::string::npos) << "the password's hash never leaves the guard";
    EXPECT_EQ(UsedSeconds(*child), 600);

    // Another account's calls, as any program of it could make them: it is
    // not guarded, so it gets nothing and changes nothing.
    EXPECT_EQ(other->Probe({"call", "Hello"}), "(false,)");
    for (const auto& [method, arguments] : std::vector<std::pair<std::string, std::string>>{
             {"GetSettings", ""},
             {"GetTime", ""},
             {"ReportTime", "(true, 'pbskids.org')"},
             {"Unlock", "('Owl 7',)"},
             {"SetSetting", "('DailyMinutes', '0')"},
             {"GiveMoreTime", "(uint32 3,)"},
             {"RecordVisit", "('https://x.example/', '', 'x.example')"},
             {"VisitsOn", "('" + Today() + "',)"},
             {"ClearActivity", ""},
         }) {
        std::vector<std::string> call = {"call", method};
        if (!arguments.empty())
            call.push_back(arguments);
        EXPECT_EQ(other->Probe(call), kNotGuarded) << method;
    }
    // Guarded too, it sees its own settings alone.
    other->WriteFile(other->ProgramFolder() / "settings.ini", "[Settings]\nDefaultPage=https://other.example/\n");
    ASSERT_EQ(guard->GuardAccount(other->Name()), 0);
    const std::string others = other->Probe({"call", "GetSettings"});
    EXPECT_NE(others.find("other.example"), std::string::npos) << others;
    EXPECT_EQ(others.find("pbskids.org"), std::string::npos) << others;

    EXPECT_EQ(child->Probe({"call", "GetSettings"}), settings) << "the child's settings are as they were";
    EXPECT_EQ(UsedSeconds(*child), 600);
    EXPECT_EQ(child->Probe({"parent", "Owl 7", "VisitsOn", "('" + Today() + "',)"}), "(0, 0)\n([],)");

    // Nor can any account read the guard's files.
    for (GuardTestAccount* account : {child.get(), other.get()}) {
        EXPECT_NE(account->Run({"cat", guard->Database().string()}), 0) << account->Name();
        EXPECT_NE(account->Run({"ls", guard->StateDir().string()}), 0) << account->Name();
    }
}

// An administrator gives it all back: the account's own files count again,
// the password and the day's time among them.
TEST_F(GuardedChildTest, AnAdministratorCanGiveTheSettingsBackToTheAccount)
{
    EXPECT_NE(guard->ReleaseAccount(other->Name()), 0) << "an account that is not guarded has nothing to give back";
    ASSERT_EQ(guard->ReleaseAccount(child->Name()), 0);
    EXPECT_EQ(child->Probe({"call", "Hello"}), "(false,)");
    std::string settings, usage;
    EXPECT_EQ(child->Run({"cat", (child->ProgramFolder() / "settings.ini").string()}, &settings), 0)
        << "written as the account's own file";
    EXPECT_NE(settings.find("Parental=$argon2"), std::string::npos) << settings;
    EXPECT_NE(settings.find("DailyMinutes=30"), std::string::npos) << settings;
    EXPECT_EQ(child->Run({"cat", (child->ProgramFolder() / "usage.ini").string()}, &usage), 0);
    EXPECT_NE(usage.find("[" + Today() + "]"), std::string::npos) << usage;
    EXPECT_NE(usage.find("Seconds=600"), std::string::npos) << usage;
}

TEST_F(GuardedChildTest, BadInputGetsErrorsTheGuardLivesAndNothingIsLost)
{
    const std::string settings = child->Probe({"call", "GetSettings"});
    for (const std::string& line : Lines(child->Probe({"wrong-types"})))
        EXPECT_TRUE(line.ends_with(kInvalidArgs)) << line;
    for (const std::string& line : Lines(child->Probe({"huge"})))
        EXPECT_NE(line.find(" error "), std::string::npos) << line.substr(0, 80);

    // Thousands of calls at once: reports, visits, blocked addresses and
    // password guesses. Each is answered, and the guesses are paced as if they
    // came one by one: the free tries, then one each time a wait has passed.
    const std::int64_t before = UsedSeconds(*child);
    const auto start = std::chrono::steady_clock::now();
    const std::string burst = child->Probe({"burst", "2000"});
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    int ok = 0, errors = 0, checked = 0;
    ASSERT_EQ(std::sscanf(burst.c_str(), "ok %d errors %d checked %d", &ok, &errors, &checked), 3) << burst;
    EXPECT_EQ(ok + errors, 8000);
    EXPECT_LE(UsedSeconds(*child) - before, took.count() + 1) << "the burst counted no more than really passed";
    // Waits of 1, 2, 4 ... seconds: a burst of T whole seconds has room for
    // bit_width(T + 1) paced guesses; one more for the clocks' edges.
    const int paced = std::bit_width(std::uint64_t(took.count() + 1)) + 1;
    EXPECT_GE(checked, TryPacer::FreeTries);
    EXPECT_LE(checked, TryPacer::FreeTries + paced);

    EXPECT_EQ(child->Probe({"call", "Hello"}), "(true,)") << "the guard lives";
    EXPECT_EQ(child->Probe({"call", "GetSettings"}), settings);
}

TEST_F(GuardedChildTest, WrongPasswordTriesSlowDown)
{
    const auto unlock = [this](const char* password) {
        return child->Probe({"call", "Unlock", std::string("('") + password + "',)"});
    };
    EXPECT_EQ(unlock("owl 7"), "(1, 0)");
    EXPECT_EQ(unlock(""), "(1, 0)") << "an empty password opens nothing";
    EXPECT_EQ(unlock("Owl7"), "(1, 1)");
    EXPECT_EQ(unlock("Owl 7"), "(2, 1)") << "not checked during the wait, from any connection";
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(unlock("owl"), "(1, 2)") << "the wait doubles";
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(unlock("Owl 7"), "(0, 0)");
}

TEST_F(GuardedChildTest, TwoBrowsersOfTheSameChildCountOnce)
{
    const std::int64_t before = UsedSeconds(*child);
    const auto start = std::chrono::steady_clock::now();
    // Two connections of the child, each reporting its time in use every second.
    std::thread second([this] { child->Probe({"report", "8"}); });
    child->Probe({"report", "8"});
    second.join();
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    const std::int64_t counted = UsedSeconds(*child) - before;
    EXPECT_LE(counted, took.count() + 1);
    EXPECT_GE(counted, 7);
}

TEST_F(GuardedChildTest, TheGuardKilledWhileWritingLeavesItsDatabaseWhole)
{
    std::thread writer([this] { child->Probe({"burst", "3000"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    guard->StopGuard(SIGKILL);
    writer.join();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(guard->Database().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);

    ASSERT_TRUE(guard->StartGuard());
    EXPECT_EQ(child->Probe({"call", "Hello"}), "(true,)");
    EXPECT_NE(child->Probe({"call", "GetSettings"}).find("'DailyMinutes': '30'"), std::string::npos);
    EXPECT_GE(UsedSeconds(*child), 600);
}

} // namespace
