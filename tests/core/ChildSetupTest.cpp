#include "session/ChildAccount.h"
#include "support/ScratchHome.h"

#include <gio/gio.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(ChildAccountTest, AccountNamesFollowDebiansRule)
{
    const struct { const char* name; bool usable; } cases[] = {
        {"sam", true},
        {"sam-2_b", true},
        {"a", true},
        {"abcdefghijklmnopqrstuvwxyz012345", true},  // 32
        {"abcdefghijklmnopqrstuvwxyz0123456", false},
        {"", false},
        {"Sam", false},
        {"2sam", false},
        {"-sam", false},  // would read as an option
        {"_sam", false},
        {"sam.b", false},
        {"sam b", false},
        {"sam/../root", false},
        {"s\xc3\xa4m", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountNameProblem(wxString::FromUTF8(c.name)).empty(), c.usable) << c.name;
}

TEST(ChildAccountTest, FullNamesKeepTheAccountDatabasesFieldsApart)
{
    EXPECT_EQ(FullNameProblem("Sam L\xc3\xa9vy"), "");
    EXPECT_EQ(FullNameProblem(""), "");
    for (const char* name : {"Sam:0:0", "Sam, Jr", "Sam\nroot::0:0::/:/bin/sh", "Sam=1"})
        EXPECT_NE(FullNameProblem(name), "") << name;
}

TEST(ChildAccountTest, OnlyAPersonsOrdinaryAccountBecomesAChildsAccount)
{
    const std::optional<unsigned> nobody;
    const struct {
        const char* what;
        AccountFacts facts;
        bool create;
        std::optional<unsigned> invoker;
        const char* refusalHas;  // empty: allowed
    } cases[] = {
        {"an ordinary account", {true, 1001, false}, false, 1000u, ""},
        {"the first person's uid", {true, 1000, false}, false, nobody, ""},
        {"root", {true, 0, false}, false, nobody, "root"},
        {"a system account", {true, 999, false}, false, nobody, "of the system"},
        {"an administrator", {true, 1001, true}, false, nobody, "administrator"},
        {"the invoker's own", {true, 1001, false}, false, 1001u, "your own account"},
        {"a missing account", {false, 0, false}, false, nobody, "add --create"},
        {"a new account", {false, 0, false}, true, nobody, ""},
        {"a new account that exists", {true, 1001, false}, true, nobody, "leave out --create"},
    };
    for (const auto& c : cases) {
        const wxString refusal = AccountRefusal("sam", c.facts, c.create, 1000, c.invoker);
        if (*c.refusalHas == '\0')
            EXPECT_EQ(refusal, "") << c.what;
        else
            EXPECT_TRUE(refusal.Contains(c.refusalHas)) << c.what << ": " << refusal;
    }
}

TEST(ChildAccountTest, TheSessionIsSetAndEverythingElseInTheFileStays)
{
    const auto fresh = WithChildSession("");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, "[User]\nSession=tovia-skyquill\nXSession=tovia-skyquill\nSessionType=wayland\n");

    const auto kept = WithChildSession("# the service's file\n[User]\nLanguage=fr_FR.UTF-8\nSession=gnome\n"
                                       "XSession=gnome-xorg\nIcon=/var/lib/AccountsService/icons/sam\n"
                                       "SystemAccount=false\n\n[InputSource0]\nxkb=fr\n");
    ASSERT_TRUE(kept);
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), &g_key_file_free);
    ASSERT_TRUE(g_key_file_load_from_data(file.get(), kept->data(), kept->size(), G_KEY_FILE_KEEP_COMMENTS, nullptr));
    const auto value = [&](const char* group, const char* key) {
        std::unique_ptr<gchar, decltype(&g_free)> text(g_key_file_get_value(file.get(), group, key, nullptr), &g_free);
        return std::string(text ? text.get() : "<none>");
    };
    EXPECT_EQ(value("User", "Session"), "tovia-skyquill");
    EXPECT_EQ(value("User", "XSession"), "tovia-skyquill");
    EXPECT_EQ(value("User", "SessionType"), "wayland");
    EXPECT_EQ(value("User", "Language"), "fr_FR.UTF-8");
    EXPECT_EQ(value("User", "Icon"), "/var/lib/AccountsService/icons/sam");
    EXPECT_EQ(value("User", "SystemAccount"), "false");
    EXPECT_EQ(value("InputSource0", "xkb"), "fr");
    EXPECT_EQ(kept->rfind("# the service's file\n", 0), 0u);

    for (const std::string& damaged : {std::string("this is not a key file\n"),
                                       std::string("[User]\nSession=a\0b\n", 20),
                                       std::string("[User]\nRealName=S\xe4m\n")})
        EXPECT_FALSE(WithChildSession(damaged)) << "left for the administrator: " << damaged;
}

TEST(ChildAccountTest, ThePasswordNeverGoesOnTheCommandLine)
{
    using Args = std::vector<wxString>;
    EXPECT_EQ(ChildSetupArguments("/usr/sbin/x", "sam", false, false), (Args{"/usr/sbin/x", "sam"}));
    EXPECT_EQ(ChildSetupArguments("/usr/sbin/x", "sam", true, false), (Args{"/usr/sbin/x", "sam", "--create"}));
    EXPECT_EQ(ChildSetupArguments("/usr/sbin/x", "sam", true, true),
              (Args{"/usr/sbin/x", "sam", "--create", "--password-stdin"}));
    EXPECT_EQ(ChildSetupArguments("/usr/sbin/x", "sam", false, true), (Args{"/usr/sbin/x", "sam"}))
        << "an existing account's password is not changed";
}

// The set-up command itself, on a system made of files in a temporary root.
class ChildSetupCommandTest : public ScratchHomeTest
{
protected:
    void SetUp() override
    {
        ScratchHomeTest::SetUp();
        root = Home() / "root";
        fs::create_directories(root / "etc");
        WriteWholeFile(root / "etc/passwd", "root:x:0:0:root:/root:/bin/bash\n"
                                            "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                                            "mum:x:1000:1000:Mum:/home/mum:/bin/bash\n"
                                            "sam:x:1001:1001:Sam:/home/sam:/bin/bash\n"
                                            "ops:x:1002:27:Ops:/home/ops:/bin/bash\n"
                                            "games:x:999:999::/nonexistent:/usr/sbin/nologin\n");
        WriteWholeFile(root / "etc/group", "root:x:0:\nsudo:x:27:mum\nmum:x:1000:\nsam:x:1001:\n");
        WriteWholeFile(root / "etc/shadow", "root:*:19000:0:99999:7:::\n");
        WriteWholeFile(root / "etc/gshadow", "root:*::\nsudo:*::mum\n");
        WriteWholeFile(root / "etc/login.defs", "# the shadow tools' settings\nUID_MIN\t\t\t 1000\n");
        fs::permissions(root / "etc/shadow", fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(root / "etc/gshadow", fs::perms::owner_read | fs::perms::owner_write);
    }

    struct Outcome
    {
        int status = -1;
        std::string out, err;
    };

    Outcome Run(std::vector<std::string> arguments, const std::string& input = {},
                const std::vector<std::pair<const char*, const char*>>& environment = {}) const
    {
        arguments.insert(arguments.begin(), CHILD_SETUP_EXECUTABLE);
        arguments.insert(arguments.end(), {"--root", root.string()});
        std::vector<const gchar*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        GSubprocessLauncher* launcher =
            g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
        // From a file, not a pipe: a command that refuses its arguments ends
        // without reading, and a write into its closed pipe would fail the run.
        const fs::path stdinFile = Home() / "stdin";
        WriteWholeFile(stdinFile, input);
        g_subprocess_launcher_set_stdin_file_path(launcher, stdinFile.c_str());
        // Whoever runs the tests is not the one setting up the account.
        g_subprocess_launcher_unsetenv(launcher, "PKEXEC_UID");
        g_subprocess_launcher_unsetenv(launcher, "SUDO_UID");
        for (const auto& [name, value] : environment)
            g_subprocess_launcher_setenv(launcher, name, value, TRUE);
        Outcome outcome;
        GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
        gchar* out = nullptr;
        gchar* err = nullptr;
        if (process && g_subprocess_communicate_utf8(process, nullptr, nullptr, &out, &err, nullptr)) {
            outcome.status = g_subprocess_get_exit_status(process);
            outcome.out = out ? out : "";
            outcome.err = err ? err : "";
        }
        g_free(out);
        g_free(err);
        if (process)
            g_object_unref(process);
        g_object_unref(launcher);
        return outcome;
    }

    fs::path SessionFile(const char* account) const { return root / "var/lib/AccountsService/users" / account; }
    fs::path GuardLog() const { return root / "guard-called"; }

    // A guard service that writes down how it was called, and ends with status.
    void InstallGuard(int status = 0) const
    {
        const fs::path guard = root / "usr/sbin/tovia-skyquill-guard";
        fs::create_directories(guard.parent_path());
        WriteWholeFile(guard, "#!/bin/sh\necho \"$*\" >> '" + GuardLog().string() + "'\nexit " +
                                  std::to_string(status) + "\n");
        fs::permissions(guard, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    fs::path root;
};

TEST_F(ChildSetupCommandTest, AnExistingAccountGetsTheSessionAndTheGuard)
{
    InstallGuard();
    fs::create_directories(SessionFile("sam").parent_path());
    WriteWholeFile(SessionFile("sam"), "[User]\nSession=gnome\nIcon=/var/lib/AccountsService/icons/sam\n");

    const Outcome outcome = Run({"sam"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadWholeFile(SessionFile("sam")),
              "[User]\nSession=tovia-skyquill\nIcon=/var/lib/AccountsService/icons/sam\n"
              "XSession=tovia-skyquill\nSessionType=wayland\n");
    struct stat info{};
    ASSERT_EQ(stat(SessionFile("sam").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "the service's files are for root alone";
    EXPECT_EQ(ReadWholeFile(GuardLog()),
              "--guard sam --state-dir " + (root / "var/lib/tovia-skyquill-guard").string() + "\n");
    EXPECT_NE(outcome.out.find("now logs in to Tovia Skyquill alone"), std::string::npos) << outcome.out;
}

TEST_F(ChildSetupCommandTest, WithoutTheGuardServiceItSaysSoAndSetsTheSession)
{
    const Outcome outcome = Run({"sam"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(ReadWholeFile(SessionFile("sam")).find("Session=tovia-skyquill\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("tovia-skyquill-guard) is not installed"), std::string::npos) << outcome.out;
}

TEST_F(ChildSetupCommandTest, AGuardThatFailsFailsTheSetUp)
{
    InstallGuard(3);
    const Outcome outcome = Run({"sam"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("tovia-skyquill-guard failed"), std::string::npos) << outcome.err;
}

TEST_F(ChildSetupCommandTest, ADamagedFileOfTheServiceIsLeftAsItIs)
{
    InstallGuard();
    fs::create_directories(SessionFile("sam").parent_path());
    WriteWholeFile(SessionFile("sam"), "Session gnome\n");
    const Outcome outcome = Run({"sam"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("is damaged"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadWholeFile(SessionFile("sam")), "Session gnome\n");
    EXPECT_FALSE(fs::exists(GuardLog()));
}

TEST_F(ChildSetupCommandTest, RefusedAccountsAreLeftUntouched)
{
    InstallGuard();
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::pair<const char*, const char*>> environment;
        const char* says;
    } cases[] = {
        {{"root"}, {}, "administrator (root)"},
        {{"games"}, {}, "an account of the system"},
        {{"mum"}, {}, "an administrator's account"},      // a member of sudo
        {{"ops"}, {}, "an administrator's account"},      // sudo is its own group
        {{"sam"}, {{"PKEXEC_UID", "1001"}}, "your own account"},
        {{"sam"}, {{"SUDO_UID", "1001"}}, "your own account"},
        {{"nobody-here"}, {}, "add --create"},
        {{"sam", "--create"}, {}, "leave out --create"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments, {}, c.environment);
        EXPECT_EQ(outcome.status, 1) << c.arguments[0];
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.arguments[0] << ": " << outcome.err;
    }
    EXPECT_FALSE(fs::exists(root / "var/lib/AccountsService"));
    EXPECT_FALSE(fs::exists(GuardLog()));
    EXPECT_EQ(ReadWholeFile(root / "etc/passwd").find("nobody-here"), std::string::npos);
}

TEST_F(ChildSetupCommandTest, MistakesOnTheCommandLineChangeNothing)
{
    const std::vector<std::string> cases[] = {
        {},
        {"Sam"},
        {"sam", "extra"},
        {"sam", "--frobnicate"},
        {"sam", "--password-stdin"},
        {"sam", "--full-name", "Sam"},
        {"kid", "--create", "--full-name", "Kid:0:0"},
        {"kid", "--create", "--password-stdin"},  // chpasswd would act on this system instead
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = Run(arguments, "secret\n");
        EXPECT_EQ(outcome.status, 2) << (arguments.empty() ? "" : arguments.back());
        EXPECT_NE(outcome.err.find("usage:"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(root / "var/lib/AccountsService"));
    EXPECT_EQ(ReadWholeFile(root / "etc/passwd").find("kid"), std::string::npos);
}

TEST_F(ChildSetupCommandTest, ANewAccountLogsInWithoutAPasswordToItsSession)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "useradd acts on a root of files only for root";
    InstallGuard();
    const Outcome outcome = Run({"kid", "--create", "--full-name", "Kid One"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string passwd = ReadWholeFile(root / "etc/passwd");
    EXPECT_NE(passwd.find("\nkid:x:1003:"), std::string::npos) << "the next person's uid: " << passwd;
    EXPECT_NE(passwd.find(":Kid One:/home/kid:/bin/bash\n"), std::string::npos) << passwd;
    EXPECT_TRUE(fs::is_directory(root / "home/kid"));
    EXPECT_NE(ReadWholeFile(root / "etc/shadow").find("\nkid::"), std::string::npos) << "no password";
    EXPECT_NE(ReadWholeFile(SessionFile("kid")).find("Session=tovia-skyquill\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(GuardLog()).rfind("--guard kid ", 0), 0u);
    EXPECT_NE(outcome.out.find("logs in without a password"), std::string::npos) << outcome.out;
}

} // namespace
