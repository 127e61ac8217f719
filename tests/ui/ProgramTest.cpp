#include "password/Password.h"
#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "Program.h"
#include "support/UiTesting.h"
#include "time/TimeRules.h"
#include "time/UsageFile.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class ProgramTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        server.Serve("/start.html", "<html><head><title>Start Page</title></head><body>"
                                    "<input id='t' autofocus></body></html>");
        server.Serve("/new-start.html", "<html><head><title>New Start</title></head></html>");
        server.Serve("/elsewhere.html", "<html><head><title>Somewhere Else</title></head></html>");
        WriteSettingsFile("[Settings]\nDefaultPage=" + server.Url("/start.html").utf8_string() +
                          "\nParental=" + HashPassword("Owl 7").utf8_string() + "\n");
    }

    // Presses the command's keys and types the password into the prompt it brings.
    static void PassTheGate(ProgramProcess& program, unsigned long window, const std::string& keys)
    {
        program.PressKeys(window, keys);
        const unsigned long gate = program.WaitForWindow("Parental Controls");
        ASSERT_NE(gate, 0u);
        program.Type(gate, "Owl 7");
        program.PressKeys(gate, "Return");
    }

    LoopbackServer server;
};

TEST_F(ProgramTest, StartsAtTheStartPageAndExitEndsIt)
{
    ProgramProcess program(Home());
    const unsigned long window = program.WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u);

    program.PressKeys(window, "ctrl+h");
    EXPECT_NE(program.WaitForWindow(Caption("Tovia Skyquill Help")), 0u)
        << "Ctrl+H works while the page's text field has the keyboard";

    program.PressKeys(window, "ctrl+x");
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, ClosingTheWindowEndsTheProgram)
{
    ProgramProcess program(Home());
    const unsigned long window = program.WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u);

    program.RequestClose(window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(ProgramTest, ParentBrowsesWithRealKeyPresses)
{
    ProgramProcess program(Home());
    const unsigned long window = program.WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u);

    PassTheGate(program, window, "ctrl+b");

    const unsigned long browse = program.WaitForWindow("Browse");
    ASSERT_NE(browse, 0u);
    program.PressKeys(browse, "ctrl+a BackSpace");
    program.Type(browse, server.Url("/elsewhere.html").utf8_string());
    program.PressKeys(browse, "Return");
    EXPECT_NE(program.WaitForWindow(Caption("Somewhere Else")), 0u);
}

TEST_F(ProgramTest, ClosingTheMainWindowEndsTheProgramWhateverElseIsOpen)
{
    const struct { const char* keys; const char* opens; } cases[] = {
        {"ctrl+p", "Parental Controls Password Change"},
        {"ctrl+a", "About Tovia Skyquill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        ProgramProcess program(Home());
        const unsigned long window = program.WaitForWindow(Caption("Start Page"));
        ASSERT_NE(window, 0u);
        program.PressKeys(window, c.keys);
        ASSERT_NE(program.WaitForWindow(c.opens), 0u);

        program.RequestClose(window);
        EXPECT_EQ(program.WaitForExit(), 0);
    }
}

TEST_F(ProgramTest, ParentChangesTheStartPageAndTheNextStartOpensIt)
{
    {
        ProgramProcess program(Home());
        const unsigned long window = program.WaitForWindow(Caption("Start Page"));
        ASSERT_NE(window, 0u);
        PassTheGate(program, window, "ctrl+s");

        const unsigned long settings = program.WaitForWindow("Tovia Skyquill Settings");
        ASSERT_NE(settings, 0u);
        program.Click(settings, 400, 290);  // the start page field
        program.PressKeys(settings, "ctrl+a BackSpace");
        program.Type(settings, server.Url("/new-start.html").utf8_string());
        program.PressKeys(settings, "alt+c");
        ASSERT_TRUE(RunUntil([&] { return ReadSettingsFile().find("new-start.html") != std::string::npos; }, 5000))
            << ReadSettingsFile();
        EXPECT_TRUE(RunUntil([&] { return !program.IsShown(settings); }, 5000)) << "the window hides";

        program.PressKeys(window, "ctrl+x");
        EXPECT_EQ(program.WaitForExit(), 0);
    }
    ProgramProcess again(Home());
    EXPECT_NE(again.WaitForWindow(Caption("New Start")), 0u);
}

TEST_F(ProgramTest, ASecondStartBringsTheRunningWindowForwardAndEnds)
{
    ProgramProcess first(Home());
    const unsigned long window = first.WaitForWindow(Caption("Start Page"));
    ASSERT_NE(window, 0u);
    const int requests = server.Requests("/start.html");

    ProgramProcess second(Home());
    EXPECT_EQ(second.WaitForExit(), 0);
    EXPECT_EQ(server.Requests("/start.html"), requests) << "the second copy loaded nothing";
    EXPECT_TRUE(first.IsShown(window));
    EXPECT_EQ(first.WaitForExit(200), -1) << "the first copy runs on";
}

// Time kept by a program that is killed or ended with the session.
class ProgramTimeTest : public ProgramTest
{
protected:
    static wxString Today() { return LocalTimeAt(std::time(nullptr)).day; }
    std::filesystem::path UsageFilePath() const { return ConfigHome() / "Tovia Skyquill" / "usage.ini"; }
    std::int64_t Used() const { return UsageFile(UsageFilePath(), nullptr).Load(Today()).value_or(DayUsage{}).seconds; }

    // A day with a one-minute allowance of which `used` seconds are gone.
    void Allow(std::int64_t used)
    {
        if (ReadSettingsFile().find("DailyMinutes=") == std::string::npos)
            WriteSettingsFile(ReadSettingsFile() + "DailyMinutes=1\n");
        ASSERT_TRUE(UsageFile(UsageFilePath(), nullptr).Save({Today(), used}));
    }

    // The child uses the window (it is active) for a while.
    static void Use(ProgramProcess& program, unsigned long window, int seconds)
    {
        for (int done = 0; done < seconds; ++done) {
            program.PressKeys(window, "shift");
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
    }
};

// However the program is ended, the time used is on the disk: all of it when
// it is asked to end (a session's end, Ctrl+C, a closed terminal), all but a
// tick when it is killed.
TEST_F(ProgramTimeTest, TheTimeUsedOutlivesTheProgramHoweverItEnds)
{
    const struct { int signal; int exitStatus; std::int64_t lost; } cases[] = {
        {SIGKILL, 128 + SIGKILL, 2 * TimeTick.count()},
        {SIGTERM, 0, TimeTick.count() + 2},
        {SIGHUP, 0, TimeTick.count() + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        std::filesystem::remove(UsageFilePath());
        Allow(20);
        ProgramProcess program(Home());
        const unsigned long window = program.WaitForWindow(Caption("Start Page"));
        ASSERT_NE(window, 0u);
        Use(program, window, 8);
        const std::int64_t before = Used();
        program.Signal(c.signal);
        EXPECT_EQ(program.WaitForExit(), c.exitStatus);
        EXPECT_GE(Used(), before);
        EXPECT_GE(Used(), 20 + 8 - c.lost);
    }
}

// The moment the time ran out is on the disk: a kill right after it opens nothing at the next start.
TEST_F(ProgramTimeTest, AUsedUpDayStaysClosedAfterAKill)
{
    Allow(50);
    {
        ProgramProcess program(Home());
        const unsigned long window = program.WaitForWindow(Caption("Start Page"));
        ASSERT_NE(window, 0u);
        for (int tries = 0; tries < 40 && !program.WaitForWindow(Caption("Time's up"), 10); ++tries)
            Use(program, window, 1);
        ASSERT_NE(program.WaitForWindow(Caption("Time's up"), 100), 0u);
        program.Signal(SIGKILL);
        program.WaitForExit();
    }
    const int requests = server.Requests("/start.html");
    ProgramProcess program(Home());
    EXPECT_NE(program.WaitForWindow(Caption("Time's up")), 0u);
    EXPECT_EQ(server.Requests("/start.html"), requests) << "a closed day never asks for the start page";
}

// A day that cannot be saved counts as used up from the start: the start page
// is never asked for, though the program finds out only once its window is up.
TEST_F(ProgramTimeTest, ADayThatCannotBeSavedOpensNothing)
{
    WriteSettingsFile(ReadSettingsFile() + "DailyMinutes=30\n");
    std::filesystem::create_directories(UsageFilePath().parent_path());
    std::ofstream(UsageFilePath().parent_path() / "blocker") << "not a folder";
    std::filesystem::create_symlink("blocker/usage.ini", UsageFilePath());
    ProgramProcess program(Home());
    EXPECT_NE(program.WaitForWindow("Time's up - Pipwander"), 0u);
    EXPECT_EQ(server.Requests("/start.html"), 0);
}

} // namespace
