#include "guard/GuardClient.h"
#include "guard/GuardWire.h"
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

// What goes to the guard stays within its limits in bytes, cut at whole characters.
TEST(GuardWireTest, TextsAreCutToTheGuardsLimitAtWholeCharacters)
{
    const struct {
        const char* text;  // UTF-8
        std::size_t most;
        const char* cut;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"longer than ten", 10, "longer tha"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9"},    // é is two bytes
        {"a\xF0\x9F\xA6\x89" "b", 4, "a"},                        // the owl is four
        {"\xF0\x9F\xA6\x89", 3, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const wxString cut = GuardWire::Bounded(wxString::FromUTF8(c.text), c.most);
        EXPECT_EQ(cut.utf8_string(), c.cut) << c.text << " to " << c.most;
    }
}

} // namespace
