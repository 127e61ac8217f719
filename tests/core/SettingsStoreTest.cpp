#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "common/UserFolders.h"
#include "support/ScratchHome.h"

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ScratchHomeTest
{
protected:
    static wxString Read(const wxString& key, const wxString& def = "<default>")
    {
        return ReadSetting("Settings", key, def);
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
        ASSERT_TRUE(WriteSetting("Settings", wxString::Format("K%d", n++), wxString::FromUTF8(c.value)));

    n = 0;
    for (const auto& c : cases)
        EXPECT_EQ(Read(wxString::Format("K%d", n++)).utf8_string(), c.value) << c.name;

    const std::string longValue(100000, 'x');
    ASSERT_TRUE(WriteSetting("Settings", "Long", longValue));
    EXPECT_EQ(Read("Long").length(), longValue.size());
    EXPECT_TRUE(reported.empty());
}

TEST_F(SettingsStoreTest, MissingKeyGivesDefaultButStoredEmptyStringStays)
{
    EXPECT_EQ(Read("Link1"), "<default>");
    EXPECT_EQ(ReadSetting("Settings", "Link1"), "");

    WriteSetting("Settings", "Link1", "");
    EXPECT_EQ(Read("Link1"), "");
    EXPECT_EQ(ReadSetting("Other", "Link1", "d"), "d") << "sections are separate";
}

TEST_F(SettingsStoreTest, AdministratorsFileIsReadAndLaterEditsAreSeen)
{
    WriteSettingsFile("; set up by the administrator\n[Settings]\nDefaultPage=http://school.example/\n");
    EXPECT_EQ(Read("DefaultPage"), "http://school.example/");

    WriteSetting("Settings", "Link2", "http://two.example/");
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
    ASSERT_TRUE(WriteSetting("Settings", "DefaultPage", "x"));
    ASSERT_TRUE(WriteSetting("Settings", "Link1", "y"));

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

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndWhatCanBeReadCarriesOver)
{
    const std::string hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    const struct { const char* name; std::string content; const char* page; const char* link; const char* parental; }
        cases[] = {
        {"not UTF-8", "[Settings]\nDefaultPage=caf\xe9\nLink1=kept\nParental=" + hash + "\n", "<default>", "kept",
         hash.c_str()},
        {"NUL in a line", std::string("[Settings]\nLink1=a\0b\nDefaultPage=page\n", 37), "page", "<default>",
         "<default>"},
        {"binary", std::string("\x7f" "ELF\0\0\x01[Settings]", 15), "<default>", "<default>", "<default>"},
        {"not an INI file", "[Settings]\nthis line has no equals sign\nDefaultPage=x\nParental=" + hash + "\n", "x",
         "<default>", hash.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(SettingsFile().parent_path());
        reported.clear();
        WriteSettingsFile(c.content);

        EXPECT_EQ(Read("DefaultPage"), c.page);
        EXPECT_EQ(Read("Link1"), c.link);
        EXPECT_EQ(Read("Parental"), c.parental) << "the password above all";
        ASSERT_EQ(reported.size(), 1u) << "one message, not one for each read";
        EXPECT_NE(reported[0].Find(SettingsFile().string()), wxNOT_FOUND);

        const auto kept = SetAsideFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadWholeFile(kept[0]), c.content) << "the damaged file is kept as it was";

        ASSERT_TRUE(WriteSetting("Settings", "Link2", "fresh"));
        EXPECT_EQ(Read("Link2"), "fresh");
        EXPECT_EQ(Read("DefaultPage"), c.page) << "the carried values stay";
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(SetAsideFiles().size(), 1u) << "the new file is sound";
    }
}

TEST_F(SettingsStoreTest, AFileWhosePasswordLineIsDamagedIsNeitherReplacedNorTrusted)
{
    const std::string content = "[Settings]\nDefaultPage=page\nParental=$argon2id$\xff\xfe\n";
    WriteSettingsFile(content);

    const SettingsSnapshot settings = SettingsStore::ForCurrentUser().Load();
    EXPECT_FALSE(settings.Readable()) << "no password must not read as no password set";
    EXPECT_NE(settings.Problem().Find(SettingsFile().string()), wxNOT_FOUND);
    EXPECT_FALSE(WriteSetting("Settings", "Link1", "x"));
    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_EQ(ReadSettingsFile(), content);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverRenamedOrWrittenOverAndKeepsCommandsClosed)
{
    const fs::path elsewhere = Home() / "elsewhere.ini";
    WriteWholeFile(elsewhere, "[Settings]\nDefaultPage=through the link\n");
    const struct { const char* name; std::function<void(const fs::path&)> make; bool readable; const char* page; }
        cases[] = {
        {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }, false, ""},
        {"a FIFO in its place", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false, ""},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, ""},
        {"larger than any real file", [](const fs::path& f) { WriteWholeFile(f, std::string(17 << 20, '#')); },
         false, ""},
        {"a link to a real file", [&](const fs::path& f) { fs::create_symlink(elsewhere, f); }, true,
         "through the link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good reading between cases, as the repairs in between would give.
        fs::remove_all(SettingsFile().parent_path());
        WriteSettingsFile("[Settings]\n");
        ASSERT_TRUE(SettingsStore::ForCurrentUser().Load().Readable());
        fs::remove(SettingsFile());
        reported.clear();
        c.make(SettingsFile());
        const auto type = fs::symlink_status(SettingsFile()).type();

        const SettingsSnapshot settings = SettingsStore::ForCurrentUser().Load();
        EXPECT_EQ(settings.Readable(), c.readable);
        if (c.readable) {
            EXPECT_EQ(settings.Read("Settings", "DefaultPage"), c.page);
            continue;
        }
        EXPECT_EQ(Read("DefaultPage"), "<default>") << "the child's pages run on built-in values";
        ASSERT_EQ(reported.size(), 1u) << "said once";
        EXPECT_NE(reported[0].Find(SettingsFile().string()), wxNOT_FOUND) << reported[0];

        EXPECT_FALSE(WriteSetting("Settings", "Link1", "x"));
        EXPECT_EQ(fs::symlink_status(SettingsFile()).type(), type) << "never renamed or replaced";
        EXPECT_TRUE(SetAsideFiles().empty());
    }
}

TEST_F(SettingsStoreTest, AFileWithoutReadPermissionIsNotTakenForDamage)
{
    ASSERT_TRUE(WriteSetting("Settings", "DefaultPage", "kept"));
    for (const fs::path& folder : {Home(), ConfigHome(), SettingsFile().parent_path()})
        fs::permissions(folder, fs::perms(0777));
    fs::permissions(SettingsFile(), fs::perms::none);

    const std::string said = (Home() / "said.txt").string();
    ASSERT_EQ(RunCoreHelperAsUser({"read-settings", ConfigHome().string(), "DefaultPage"}, said, "/dev/null"), 0);
    EXPECT_TRUE(ReadWholeFile(said).starts_with("unreadable The settings file")) << ReadWholeFile(said);
    EXPECT_NE(ReadWholeFile(said).find("Permission denied"), std::string::npos);
    EXPECT_TRUE(SetAsideFiles().empty());

    fs::permissions(SettingsFile(), fs::perms(0644));
    ASSERT_EQ(RunCoreHelperAsUser({"read-settings", ConfigHome().string(), "DefaultPage"}, said, "/dev/null"), 0);
    EXPECT_EQ(ReadWholeFile(said), "readable kept\n") << "back as soon as it can be read";
}

TEST_F(SettingsStoreTest, WritesGoThroughLinksKeepTheFoldersModeAndClearLeftoverTemporaries)
{
    const fs::path real = Home() / "managed" / "settings.ini";
    fs::create_directories(real.parent_path());
    WriteWholeFile(real, "[Settings]\nDefaultPage=old\n");
    fs::create_directories(SettingsFile().parent_path());
    fs::permissions(SettingsFile().parent_path(), fs::perms(0750));
    fs::create_symlink(real, SettingsFile());
    WriteWholeFile(real.string() + ".tmp-Ab12Cd", "a killed write's copy, password hash and all");

    ASSERT_TRUE(WriteSetting("Settings", "DefaultPage", "new"));
    EXPECT_TRUE(fs::is_symlink(SettingsFile())) << "the link stays a link";
    EXPECT_NE(ReadWholeFile(real).find("DefaultPage=new"), std::string::npos) << "its target has the value";
    EXPECT_EQ(fs::status(SettingsFile().parent_path()).permissions(), fs::perms(0750));
    EXPECT_FALSE(fs::exists(real.string() + ".tmp-Ab12Cd"));
}

TEST_F(SettingsStoreTest, WriteIntoReadOnlyFolderFailsSayingWhereAndWhy)
{
    ASSERT_TRUE(WriteSetting("Settings", "DefaultPage", "kept"));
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

    EXPECT_FALSE(WriteSetting("Settings", "DefaultPage", "x"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].Find("DefaultPage"), wxNOT_FOUND);
    EXPECT_NE(reported[0].Find(SettingsFile().string()), wxNOT_FOUND);
    EXPECT_EQ(Read("DefaultPage"), "<default>");
}

TEST_F(SettingsStoreTest, TheAdministratorsFileGivesDefaultsAndLockedKeysThatCannotBeChanged)
{
    WriteSystemSettingsFile("[Settings]\nDefaultPage=https://school.example/\nDailyMinutes=60\nBedtime=19:30-07:00\n"
                            "OnlyAllowedSites=1\n[Locked]\nDailyMinutes=1\nOnlyAllowedSites=true\nBedtime=0\n");
    WriteSettingsFile("[Settings]\nDefaultPage=https://home.example/\nDailyMinutes=999\n");

    const struct { const char* key; const char* value; bool locked; } cases[] = {
        {"DefaultPage", "https://home.example/", false},  // the user's own choice wins where nothing is locked
        {"DailyMinutes", "60", true},                      // locked: the administrator's, whatever the user wrote
        {"Bedtime", "19:30-07:00", false},                 // "0" does not lock; the default holds
        {"OnlyAllowedSites", "1", true},
        {"AllowedSites", "<default>", false},
    };
    const SettingsSnapshot snapshot = SettingsStore::ForCurrentUser().Load();
    ASSERT_TRUE(snapshot.Readable());
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.key), c.value) << c.key;
        EXPECT_EQ(snapshot.Locked(c.key), c.locked) << c.key;
    }

    EXPECT_FALSE(WriteSetting("Settings", "DailyMinutes", "500"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].Contains("set by the administrator")) << reported[0];
    EXPECT_EQ(ReadSettingsFile().find("500"), std::string::npos) << "nothing written";
    EXPECT_TRUE(WriteSetting("Settings", "Bedtime", "20:00-06:00"));
    EXPECT_EQ(Read("Bedtime"), "20:00-06:00");
}

TEST_F(SettingsStoreTest, AnAdministratorsFileThatCannotBeTrustedKeepsEverythingClosed)
{
    WriteSettingsFile("[Settings]\nDefaultPage=https://home.example/\n");
    const struct { const char* name; std::string text; bool folder; } cases[] = {
        {"a folder in its place", "", true},
        {"a line that is not UTF-8", "[Settings]\nDailyMinutes=60\n[Locked]\nDaily\xff\xfeMinutes=1\n", false},
        {"a line that does not parse", "[Settings]\nDailyMinutes=60\n[Locked\nDailyMinutes=1\n", false},
    };
    const fs::path file = SystemConfigDir() / "Tovia Skyquill" / "settings.ini";
    for (const auto& c : cases) {
        fs::remove_all(SystemConfigDir());
        if (c.folder)
            fs::create_directories(file);
        else
            WriteSystemSettingsFile(c.text);
        const SettingsSnapshot snapshot = SettingsStore::ForCurrentUser().Load();
        EXPECT_FALSE(snapshot.Readable()) << c.name;
        EXPECT_TRUE(snapshot.Problem().Contains(file.string())) << c.name << ": " << snapshot.Problem();
        EXPECT_FALSE(WriteSetting("Settings", "DefaultPage", "https://elsewhere.example/")) << c.name;
        EXPECT_EQ(fs::exists(file), true) << c.name << ": never touched";
    }
    fs::remove_all(SystemConfigDir());
    EXPECT_EQ(Read("DefaultPage"), "https://home.example/") << "the user's file alone once it is gone";
}

TEST_F(SettingsStoreTest, AnAdministratorsFileThatCannotBeTrustedLeavesTheUsersOwnLimitsInForce)
{
    WriteSettingsFile("[Settings]\nOnlyAllowedSites=1\nAllowedSites=kids.example\nDailyMinutes=1\n");
    const struct { const char* name; std::string text; bool folder; } cases[] = {
        {"a folder in its place", "", true},
        {"a damaged line", "[Settings]\nOnlyAllowedSites=0\n[Locked\nOnlyAllowedSites=1\n", false},
    };
    for (const auto& c : cases) {
        fs::remove_all(SystemConfigDir());
        if (c.folder)
            fs::create_directories(SystemConfigDir() / "Tovia Skyquill" / "settings.ini");
        else
            WriteSystemSettingsFile(c.text);
        const SavedSettings saved = Settings::ForCurrentUser().Read();
        EXPECT_FALSE(saved.Readable()) << c.name << ": the parent's commands stay closed";
        EXPECT_TRUE(saved.OnlyAllowedSites()) << c.name;
        EXPECT_EQ(saved.AllowedSites(), "kids.example") << c.name;
        EXPECT_EQ(saved.DailyMinutes(), "1") << c.name;
    }
}

TEST_F(SettingsStoreTest, TheSystemsOwnFolderIsReadWhateverTheEnvironmentNames)
{
    const struct { const char* name; const char* value; std::vector<fs::path> dirs; } cases[] = {
        {"unset", nullptr, {"/etc/xdg"}},
        {"empty", "", {"/etc/xdg"}},
        {"elsewhere", "/elsewhere", {"/etc/xdg", "/elsewhere"}},
        {"before the system's", "/first:/etc/xdg", {"/etc/xdg", "/first"}},
        {"written another way", "/etc//xdg/:/etc/./xdg", {"/etc/xdg"}},
        {"relative entries", "relative:./here:/abs", {"/etc/xdg", "/abs"}},
    };
    for (const auto& c : cases) {
        if (c.value)
            ::setenv("XDG_CONFIG_DIRS", c.value, 1);
        else
            ::unsetenv("XDG_CONFIG_DIRS");
        EXPECT_EQ(SystemConfigDirs(), c.dirs) << c.name;
    }
}

TEST_F(SettingsStoreTest, TheFirstSystemFolderThatHoldsTheFileWins)
{
    const fs::path first = Home() / "first", second = Home() / "second";
    for (const fs::path& dir : {first, second}) {
        fs::create_directories(dir / "Tovia Skyquill");
        WriteWholeFile(dir / "Tovia Skyquill" / "settings.ini", "[Settings]\nDefaultPage=" + dir.filename().string());
    }
    ::setenv("XDG_CONFIG_DIRS", ("relative/ignored:" + first.string() + ":" + second.string()).c_str(), 1);
    EXPECT_EQ(Read("DefaultPage"), "first");
    fs::remove_all(first);
    EXPECT_EQ(Read("DefaultPage"), "second");
}

} // namespace
