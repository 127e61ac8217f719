// The settings store's problems as the user sees them: one message box for a
// command, however many of its writes failed.
#include "SkyquillApp.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "support/UiTesting.h"

namespace {

class SettingsMessagesTest : public UiTest
{
};

TEST_F(SettingsMessagesTest, FailedWritesOfOneCommandShowTheUserOneMessage)
{
    ReportSettingsProblemsToUser();
    std::filesystem::create_directories(ConfigHome());
    WriteWholeFile(ConfigHome() / "Tovia Skyquill", "a file where the folder should be");

    auto commandWritingTwoKeys = [] {
        Settings::ForCurrentUser().SetLinkName(1, "a");
        Settings::ForCurrentUser().SetLink(1, "b");
        Pump(200);
    };
    MessageSeen seen;
    wxTEST_DIALOG(commandWritingTwoKeys(), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.title, "Tovia Skyquill");
    EXPECT_NE(seen.message.Find(SettingsFile().string()), wxNOT_FOUND) << seen.message;
    EXPECT_NE(seen.message.Find("Not a directory"), wxNOT_FOUND) << seen.message;
}

} // namespace
