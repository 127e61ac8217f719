// The settings store's problems as the user sees them: one message box for a
// command, however many of its writes failed.
#include "SkyquillApp.h"
#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "support/UiTesting.h"

using ApplicationInfo::AppTitle;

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
        WriteSetting(AppTitle, "Settings", "LinkName1", "a");
        WriteSetting(AppTitle, "Settings", "Link1", "b");
        Pump(200);
    };
    MessageSeen seen;
    wxTEST_DIALOG(commandWritingTwoKeys(), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.title, "Tovia Skyquill");
    EXPECT_NE(seen.message.Find(SettingsFile().string()), wxNOT_FOUND) << seen.message;
    EXPECT_NE(seen.message.Find("Not a directory"), wxNOT_FOUND) << seen.message;
}

} // namespace
