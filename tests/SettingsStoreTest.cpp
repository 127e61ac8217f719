#include "app/ApplicationInfo.h"
#include "app/SkyquillApp.h"
#include "settings/SettingsStore.h"
#include "support/UiTesting.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ApplicationInfo::AppTitle;

namespace {

class SettingsStoreTest : public ScratchHomeTest
{
protected:
    static wxString Read(const wxString& key, const wxString& def = "<default>")
    {
        return ReadSetting(AppTitle, "Settings", key, def);
    }

    std::vector<fs::path> SetAsideFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path()))
            if (entry.path().filename().string().starts_with("settings.ini.damaged-"))
                found.push_back(entry.path());
        return found;
    }

    int RunWriter(const std::string& prefix, int count, const std::string& stderrFile) const
    {
        return RunCoreHelperAsUser({"write-settings", ConfigHome().string(), prefix, std::to_string(count)},
                                   "/dev/null", stderrFile);
    }
};

TEST_F(SettingsStoreTest, ValuesComeBackExactlyAsWritten)
{
    const struct { const char* name; const char* value; } cases[] = {
        {"empty", ""},
        {"leading spaces", "  lead"},
        {"trailing spaces", "trail  "},
        {"only spaces", "   "},
        {"equals signs", "a=b=c"},
        {"comment characters", ";semi #hash"},
        {"starts with comment character", "# not a comment"},
        {"quotes", "\"quoted\" and 'single'"},
        {"lone quote", "\""},
        {"backslashes", "C:\\path\\n\\"},
        {"group header look-alike", "[Settings]"},
        {"environment variable look-alike", "$HOME ${USER} %PATH%"},
        {"non-ASCII", "Grüße, 子供, 🦉"},
        {"tab and line breaks", "a\tb\r\nc\nd"},
        {"URL with query", "http://example.org/a?b=c&d=e#f"},
    };
    int n = 0;
    for (const auto& c : cases)
        ASSERT_TRUE(WriteSetting(AppTitle, "Settings", wxString::Format("K%d", n++), wxString::FromUTF8(c.value)));

    n = 0;
    for (const auto& c : cases)
        EXPECT_EQ(Read(wxString::Format("K%d", n++)).utf8_string(), c.value) << c.name;

    const std::string longValue(100000, 'x');
    ASSERT_TRUE(WriteSetting(AppTitle, "Settings", "Long", longValue));
    EXPECT_EQ(Read("Long").length(), longValue.size());
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsStoreTest, MissingKeyGivesDefaultButStoredEmptyStringStays)
{
    EXPECT_EQ(Read("Link1"), "<default>");
    EXPECT_EQ(ReadSetting(AppTitle, "Settings", "Link1"), "");

    WriteSetting(AppTitle, "Settings", "Link1", "");
    EXPECT_EQ(Read("Link1"), "");
    EXPECT_EQ(ReadSetting(AppTitle, "Other", "Link1", "d"), "d") << "sections are separate";
}

TEST_F(SettingsStoreTest, AdministratorsFileIsReadAndLaterEditsAreSeen)
{
    WriteSettingsFile("; set up by the administrator\n[Settings]\nDefaultPage=http://school.example/\n");
    EXPECT_EQ(Read("DefaultPage"), "http://school.example/");

    WriteSetting(AppTitle, "Settings", "Link2", "http://two.example/");
    EXPECT_EQ(Read("DefaultPage"), "http://school.example/") << "a write keeps the other keys";

    WriteSettingsFile("[Settings]\nDefaultPage=http://edited.example/\n");
    EXPECT_EQ(Read("DefaultPage"), "http://edited.example/") << "reads are not cached";

    WriteSettingsFile("\xEF\xBB\xBF[Settings]\r\nDefaultPage=http://notepad.example/\r\nLink1=x\r\n");
    EXPECT_EQ(Read("DefaultPage"), "http://notepad.example/") << "byte order mark and CR LF line ends";
    EXPECT_EQ(Read("Link1"), "x");
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsStoreTest, FileIsPrivateAndNoTemporaryFilesRemain)
{
    ASSERT_TRUE(WriteSetting(AppTitle, "Settings", "DefaultPage", "x"));
    ASSERT_TRUE(WriteSetting(AppTitle, "Settings", "Link1", "y"));

    struct stat info{};
    ASSERT_EQ(::stat(SettingsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int kEach = 60;
    const std::string writer = std::string(CORE_HELPER_EXECUTABLE) + " write-settings";
    const std::string home = ConfigHome().string();
    const std::string command = "sh -c \"" + writer + " '" + home + "' A " + std::to_string(kEach) +
                                " & a=\\$!; " + writer + " '" + home + "' B " + std::to_string(kEach) +
                                " & b=\\$!; wait \\$a && wait \\$b\"";
    ASSERT_EQ(std::system(command.c_str()), 0);

    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < kEach; ++i) {
            const wxString key = wxString::Format("%s%d", prefix, i);
            EXPECT_EQ(Read(key), "value-" + key);
        }
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndDefaultsServe)
{
    const struct { const char* name; std::string content; } cases[] = {
        {"not UTF-8", "[Settings]\nDefaultPage=caf\xe9\n"},
        {"binary", std::string("\x7f" "ELF\0\0\x01[Settings]", 15)},
        {"not an INI file", "[Settings]\nthis line has no equals sign\nDefaultPage=x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(SettingsFile().parent_path());
        reported.clear();
        WriteSettingsFile(c.content);

        EXPECT_EQ(Read("DefaultPage"), "<default>");
        EXPECT_EQ(Read("Link1"), "<default>");
        ASSERT_EQ(reported.size(), 1u) << "one message, not one for each read";
        EXPECT_NE(reported[0].Find(SettingsFile().string()), wxNOT_FOUND);

        const auto kept = SetAsideFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadWholeFile(kept[0]), c.content) << "the damaged file is kept as it was";

        ASSERT_TRUE(WriteSetting(AppTitle, "Settings", "Link1", "fresh"));
        EXPECT_EQ(Read("Link1"), "fresh");
        EXPECT_EQ(reported.size(), 1u);
    }
}

TEST_F(SettingsStoreTest, WriteIntoReadOnlyFolderFailsSayingWhereAndWhy)
{
    ASSERT_TRUE(WriteSetting(AppTitle, "Settings", "DefaultPage", "kept"));
    const std::string before = ReadSettingsFile();
    for (const fs::path& folder : {Home(), ConfigHome()})
        fs::permissions(folder, fs::perms(0755));
    fs::permissions(SettingsFile().parent_path(), fs::perms(0555));

    const std::string errors = (Home() / "writer-errors.txt").string();
    fs::permissions(Home(), fs::perms(0777));
    EXPECT_EQ(RunWriter("Key", 1, errors), 1) << "a failed write is not reported as success";
    const std::string said = ReadWholeFile(errors);
    EXPECT_NE(said.find(SettingsFile().string()), std::string::npos) << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;

    fs::permissions(SettingsFile().parent_path(), fs::perms(0755));
    EXPECT_EQ(ReadSettingsFile(), before) << "the old file is untouched";
}

TEST_F(SettingsStoreTest, WriteWhereTheFolderCannotBeMadeFails)
{
    fs::create_directories(ConfigHome());
    WriteWholeFile(ConfigHome() / "Tovia Skyquill", "a file where the folder should be");

    EXPECT_FALSE(WriteSetting(AppTitle, "Settings", "DefaultPage", "x"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].Find("DefaultPage"), wxNOT_FOUND);
    EXPECT_NE(reported[0].Find(SettingsFile().string()), wxNOT_FOUND);
    EXPECT_EQ(Read("DefaultPage"), "<default>");
}

TEST_F(SettingsStoreTest, FailedWritesOfOneCommandShowTheUserOneMessage)
{
    ReportSettingsProblemsToUser();
    fs::create_directories(ConfigHome());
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
