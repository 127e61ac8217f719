// The browser run as a guarded child's account, with the real guard on a
// private bus: what the child can do from the keyboard and the files of the
// account changes nothing the guard keeps.

#include "support/GuardTesting.h"
#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "support/QuietVideo.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Caption(const std::string& pageTitle)
{
    return pageTitle + " - Pipwander";
}

class GuardedBrowserTest : public GuardTest
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the browser needs a display";
        server.Serve("/start.html", "<html><head><title>Start Page</title></head><body>start</body></html>");
        GuardTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            child->AllowDisplay();
    }

    // The child guarded with this many minutes a day, of which so many seconds are used.
    void GuardChildWith(const std::string& minutes, std::int64_t used)
    {
        dailyMinutes = minutes;
        usedToday = used;
        GuardChild();
    }

    std::string ChildSettings() const override
    {
        return GuardTest::ChildSettings() + "DefaultPage=" + server.Url("/start.html").utf8_string() + "\n" +
               "DailyMinutes=" + dailyMinutes + "\n";
    }
    std::int64_t ChildUsedToday() const override { return usedToday; }

    // The browser as the child would start it, with what else its environment holds.
    std::unique_ptr<ProgramProcess> StartBrowser(const std::vector<std::string>& environment = {}) const
    {
        std::vector<std::string> command = child->AsAccount();
        for (const std::vector<std::string>& part : {child->Environment(), environment})
            command.insert(command.end(), part.begin(), part.end());
        command.push_back(SKYQUILL_EXECUTABLE);
        return std::make_unique<ProgramProcess>(command);
    }

    // The child uses the window for a while, pressing a key now and then.
    static void Use(ProgramProcess& program, unsigned long window, int seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            program.PressKeys(window, "shift");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    static void Kill(std::unique_ptr<ProgramProcess>& program)
    {
        program->Signal(SIGKILL);
        program->WaitForExit();
        program.reset();
    }

    LoopbackServer server;
    std::string dailyMinutes = "30";
    std::int64_t usedToday = 600;
};

// The child deletes the program's folders in its home, as a child at the
// keyboard could: the guard keeps the password, the limits, the allowed sites,
// the day's time and the activity; the browser writes no settings file again.
TEST_F(GuardedBrowserTest, DeletingTheChildsFoldersChangesNothing)
{
    LoopbackServer elsewhere("127.0.0.2");
    elsewhere.Serve("/", "<html><head><title>Elsewhere</title></head></html>");
    server.Serve("/start.html", "<html><head><title>Start Page</title></head><body><script>"
                                "setTimeout(() => location.href = '" + elsewhere.Url("/").utf8_string() + "', 1500);"
                                "</script></body></html>");
    GuardChildWith("30", 600);
    auto browser = StartBrowser();
    ASSERT_NE(browser->WaitForWindow(Caption("Start Page")), 0u);
    ASSERT_NE(browser->WaitForWindow(Caption("Not on your list")), 0u) << "the allowed sites are in force";
    Kill(browser);
    const std::int64_t used = UsedSeconds(*child);
    const std::string visits = child->Probe({"parent", "Owl 7", "VisitsOn", "('" + Today() + "',)"});
    ASSERT_NE(visits.find("/start.html"), std::string::npos) << visits;

    for (const char* folder : {".config", ".cache", ".local/share"})
        fs::remove_all(child->Home() / folder / "Tovia Skyquill");

    browser = StartBrowser();
    const unsigned long window = browser->WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u) << "the parent's start page, not the built-in one";
    EXPECT_NE(browser->WaitForWindow(Caption("Not on your list")), 0u) << "the allowed sites are still in force";
    EXPECT_EQ(elsewhere.Requests("/"), 0);

    const unsigned long blocked = browser->WaitForWindow(Caption("Not on your list"));
    browser->PressKeys(blocked, "ctrl+b");
    const unsigned long gate = browser->WaitForWindow("Parental Controls");
    ASSERT_NE(gate, 0u) << "the password is still asked for";
    browser->PressKeys(gate, "Return");
    EXPECT_EQ(browser->WaitForWindow("Browse", 3000), 0u) << "an empty password opens nothing";

    const std::int64_t usedAfter = UsedSeconds(*child);
    EXPECT_GE(usedAfter, used);
    EXPECT_LE(usedAfter, used + 60);
    EXPECT_NE(child->Probe({"call", "GetSettings"}).find("'DailyMinutes': '30'"), std::string::npos);
    const std::string visitsAfter = child->Probe({"parent", "Owl 7", "VisitsOn", "('" + Today() + "',)"});
    EXPECT_NE(visitsAfter.find("/start.html"), std::string::npos) << "the activity is as it was";
    EXPECT_FALSE(fs::exists(child->ProgramFolder() / "settings.ini")) << "the account's own file no longer counts";
}

// A killed browser's time is kept to within one report, and a day that ran
// out stays closed: the next start does not even ask for the start page.
TEST_F(GuardedBrowserTest, AKillAndARestartKeepTheTimeAndAUsedUpDayStaysClosed)
{
    GuardChildWith("1", 30);
    auto browser = StartBrowser();
    const unsigned long window = browser->WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u);
    Use(*browser, window, 12);
    const std::int64_t beforeKill = UsedSeconds(*child);
    EXPECT_GT(beforeKill, 30) << "counted while it ran";
    Kill(browser);
    EXPECT_GE(UsedSeconds(*child), beforeKill);

    browser = StartBrowser();
    const unsigned long again = browser->WaitForWindow(Caption("Start Page"));
    ASSERT_NE(again, 0u);
    for (int tries = 0; tries < 60 && !browser->WaitForWindow(Caption("Time's up"), 10); ++tries)
        Use(*browser, again, 1);
    ASSERT_NE(browser->WaitForWindow(Caption("Time's up"), 100), 0u);
    Kill(browser);

    const int requests = server.Requests("/start.html");
    browser = StartBrowser();
    EXPECT_NE(browser->WaitForWindow(Caption("Time's up")), 0u);
    EXPECT_EQ(server.Requests("/start.html"), requests) << "a closed day never asks for the start page";
}

// Two copies of the browser (each with its own folders, so that both run),
// each playing a silent video, which keeps each one's time counting: the guard
// counts the time that passed once.
TEST_F(GuardedBrowserTest, TwoBrowsersOfTheSameChildCountOnce)
{
    server.Serve("/quiet.webm", QuietVideo(), "video/webm");
    server.Serve("/start.html", "<html><head><title>Start Page</title></head><body><video src='/quiet.webm' muted "
                                "autoplay loop onplaying=\"document.title='Playing'\"></video></body></html>");
    GuardChildWith("30", 0);
    auto first = StartBrowser();
    ASSERT_NE(first->WaitForWindow(Caption("Playing")), 0u);
    auto second = StartBrowser({"XDG_CONFIG_HOME=" + (child->Home() / "second").string()});
    ASSERT_EQ(second->WaitForExit(3000), -1) << "the second copy runs beside the first";
    const std::int64_t before = UsedSeconds(*child);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    const std::int64_t counted = UsedSeconds(*child) - before;
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LE(counted, took.count() + 1) << "counted once, not once for each copy";
    EXPECT_GE(counted, took.count() - 2 * 5 - 1) << "while both played, all of it counted";
}

// libfaketime moves the wall clock of the browser's process (the engine's helpers keep theirs).
std::string FakeTimeLibrary()
{
    glob_t found{};
    std::string library;
    if (::glob("/usr/lib/*/faketime/libfaketimeMT.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        library = found.gl_pathv[0];
    globfree(&found);
    return library;
}

// A day used up stays so with the browser's clock a day ahead, and in a time
// zone where it is already tomorrow: the guard's clock decides the day.
TEST_F(GuardedBrowserTest, TheBrowsersClockAndTimeZoneGainNothing)
{
    const std::string fakeTime = FakeTimeLibrary();
    if (fakeTime.empty())
        GTEST_SKIP() << "libfaketime is not installed";
    GuardChildWith("1", 60);
    // A sanitized build's runtime would refuse to come after the preloaded library.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
    const std::vector<std::vector<std::string>> moves = {
        {asan, "LD_PRELOAD=" + fakeTime, "FAKETIME=+1d", "FAKETIME_DONT_FAKE_MONOTONIC=1",
         "FAKETIME_SKIP_CMDS=WebKitWebProcess,WebKitNetworkProcess"},
        {"TZ=Etc/GMT-14"},
        {"TZ=Etc/GMT+12"},
    };
    for (const std::vector<std::string>& moved : moves) {
        auto browser = StartBrowser(moved);
        EXPECT_NE(browser->WaitForWindow(Caption("Time's up")), 0u) << moved.back();
        Kill(browser);
    }
    EXPECT_EQ(server.Requests("/start.html"), 0);
    EXPECT_EQ(UsedSeconds(*child), 60);
}

// Without the guard the child's pages stay closed and the parent's commands
// refuse; when it is back, browsing resumes where it was.
TEST_F(GuardedBrowserTest, WithoutTheGuardTheBrowserStaysClosedUntilItIsBack)
{
    GuardChildWith("30", 0);
    auto browser = StartBrowser();
    const unsigned long window = browser->WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u);
    guard->StopGuard(SIGKILL);
    const unsigned long paused = browser->WaitForWindow(Caption("A little break"), 30000);
    ASSERT_NE(paused, 0u);

    browser->PressKeys(paused, "ctrl+t");
    const unsigned long refusal = browser->WaitForWindow("Tovia Skyquill");
    EXPECT_NE(refusal, 0u) << "the parent's command refuses with a message";
    EXPECT_EQ(browser->WaitForWindow("Parental Controls", 500), 0u) << "no password is even asked for";
    if (refusal)
        browser->PressKeys(refusal, "Return");

    ASSERT_TRUE(guard->StartGuard());
    EXPECT_NE(browser->WaitForWindow(Caption("Start Page"), 30000), 0u) << "browsing resumes";
}

} // namespace
