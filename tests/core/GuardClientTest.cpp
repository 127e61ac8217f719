#include "guard/GuardClient.h"
#include "guard/GuardedTime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// No guard can answer: the bus named is not there.
class NoGuardTest : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system-bus", 1); }
    void TearDown() override { ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }
};

// Where the guard is installed but does not answer, the account may be
// guarded: nothing falls back to the files a child can delete, and the time
// stays closed. Where it is not installed, the account's own files count.
TEST_F(NoGuardTest, AnInstalledGuardThatDoesNotAnswerKeepsEverythingClosed)
{
    for (const bool installed : {true, false}) {
        auto client = std::make_shared<GuardClient>(installed);
        client->AwaitFirstAnswer();
        EXPECT_EQ(client->Guarded(), installed) << installed;
        EXPECT_FALSE(client->Reachable());
        wxString problem;
        EXPECT_FALSE(client->Settings(problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_FALSE(client->Unlock("", problem)) << "no password opens anything";

        GuardedTime time(client, [] { return std::int64_t(0); }, nullptr, nullptr);
        EXPECT_EQ(time.Status().closed, Closed::Unreachable);
    }
}

} // namespace
