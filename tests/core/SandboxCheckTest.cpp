#include "web/SandboxCheck.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

namespace {

// Alive and not merely waiting to be reaped.
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto end = line.rfind(") ");
    return end != std::string::npos && line.at(end + 2) != 'Z';
}

// Answers as the machine would: each helper runs or not, and exits as given.
struct FakeMachine
{
    CommandRun proxy{true, 0, ""};
    CommandRun sandbox{true, 0, ""};
    std::vector<std::vector<std::string>> ran;

    CommandRunner Runner()
    {
        return [this](const std::vector<std::string>& argv) {
            ran.push_back(argv);
            return argv.at(0) == BubblewrapProgram ? sandbox : proxy;
        };
    }
};

TEST(SandboxCheckTest, TheSandboxIsUsedOnlyWhereBothHelpersRunAndSaysWhyNot)
{
    const struct
    {
        const char* name;
        CommandRun proxy;
        CommandRun sandbox;
        bool usable;
        const char* reasonHolds;
    } cases[] = {
        {"both run", {true, 0, ""}, {true, 0, ""}, true, ""},
        {"no proxy", {false, -1, ""}, {true, 0, ""}, false, "xdg-dbus-proxy"},
        {"a broken proxy", {true, 127, ""}, {true, 0, ""}, false, "xdg-dbus-proxy"},
        {"no bubblewrap", {true, 0, ""}, {false, -1, ""}, false, "install the package bubblewrap"},
        {"user namespaces off",
         {true, 0, ""},
         {true, 1, "bwrap: No permissions to creating new namespace, likely because the kernel does not allow "
                   "non-privileged user namespaces.\nmore\n"},
         false,
         "user namespaces are turned off (No permissions to creating new namespace, likely because the kernel does "
         "not allow non-privileged user namespaces.)"},
        {"namespaces used up",
         {true, 0, ""},
         {true, 1, "bwrap: Creating new namespace failed: nesting depth or /proc/sys/user/max_*_namespaces exceeded "
                   "(ENOSPC)\n"},
         false,
         "(Creating new namespace failed: nesting depth or /proc/sys/user/max_*_namespaces exceeded (ENOSPC))"},
        {"killed silently", {true, 0, ""}, {true, -1, ""}, false, "(exit status -1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine{c.proxy, c.sandbox, {}};
        const SandboxCheck check = CheckSandbox(machine.Runner());
        EXPECT_EQ(check.usable, c.usable);
        if (c.usable) {
            EXPECT_TRUE(check.reason.empty());
            ASSERT_EQ(machine.ran.size(), 2u);
            EXPECT_EQ(machine.ran[1].back(), "true") << "the sandbox runs a command that does nothing";
        } else {
            EXPECT_TRUE(check.reason.StartsWith("Web pages run without their sandbox on this computer: "))
                << check.reason;
            EXPECT_TRUE(check.reason.Contains(c.reasonHolds)) << check.reason;
            EXPECT_FALSE(check.reason.Contains("bwrap: ")) << check.reason;
        }
    }
}

TEST(SandboxCheckTest, AScreenReadersBusWhoseFolderIsGoneKeepsTheSandboxOff)
{
    const std::string here = ::testing::TempDir();
    const struct { std::string bus; bool usable; } cases[] = {
        {"", true},
        {"unix:path=" + here + "bus_0,guid=7375a2f6", true},
        {"unix:path=/nonexistent/at-spi/bus_0,guid=7375a2f6", false},
        {"unix:path=/nonexistent/at-spi/bus_0;unix:path=" + here + "bus_0", false},  // the first counts
        {"unix:abstract=/tmp/dbus-ghKDRjYy,guid=7375a2f6", true},
        {"tcp:host=localhost,port=1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        FakeMachine machine;
        const SandboxCheck check = CheckSandbox(machine.Runner(), c.bus);
        EXPECT_EQ(check.usable, c.usable);
        if (!c.usable)
            EXPECT_TRUE(check.reason.Contains("/nonexistent/at-spi is missing")) << check.reason;
    }

    const struct { const char* address; const char* folder; } folders[] = {
        {"unix:path=/run/user/1000/at-spi/bus", "/run/user/1000/at-spi"},
        {"unix:path=/run/user/1000/at-spi/bus,guid=1", "/run/user/1000/at-spi"},
        {"unix:path=/bus", "/"},
        {"unix:path=bus", ""},
        {"unix:path=", ""},
        {"unix:abstract=/tmp/x", ""},
        {"", ""},
    };
    for (const auto& f : folders)
        EXPECT_EQ(BusSocketFolder(f.address), f.folder) << f.address;
}

TEST(SandboxCheckTest, TheRunnerReportsWhatACommandSaidAndHowItEnded)
{
    const CommandRun said = RunCommand({"/bin/sh", "-c", "echo oops >&2; echo out; exit 3"});
    EXPECT_TRUE(said.started);
    EXPECT_EQ(said.exitStatus, 3);
    EXPECT_EQ(said.errors, "oops\n");

    const CommandRun killed = RunCommand({"/bin/sh", "-c", "kill -9 $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_EQ(killed.exitStatus, -1);

    const CommandRun missing = RunCommand({"/nonexistent/bwrap", "--version"});
    EXPECT_FALSE(missing.started);
}

TEST(SandboxCheckTest, TheRunnerReturnsWhenTheCommandEndsThoughAProcessItLeftHoldsItsOutput)
{
    // As the engine's processes, started at the same moment, may hold it.
    const CommandRun left = RunCommand({"/bin/sh", "-c", "sleep 60 & echo $! >&2; exit 0"});
    ASSERT_EQ(left.exitStatus, 0);
    const pid_t sleeper = std::stoi(left.errors);
    EXPECT_TRUE(Running(sleeper)) << "returned before the process left behind ended";
    ::kill(sleeper, SIGKILL);
}

} // namespace
