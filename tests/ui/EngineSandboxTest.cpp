// The engine's web processes in their sandbox, seen from outside: the real
// program runs as an ordinary user (the sandbox keeps root's powers), and the
// test looks at the disk through the eyes of its page's process.
#include "support/LoopbackServer.h"
#include "support/ProgramProcess.h"
#include "support/Processes.h"
#include "support/TestAccount.h"
#include "support/UiTesting.h"


namespace fs = std::filesystem;

namespace {

const char* const kNoSandboxTitle = "Web pages without their sandbox";

class EngineSandboxTest : public ScratchHomeTest
{
protected:
    void SetUp() override
    {
        ScratchHomeTest::SetUp();
        ASSERT_TRUE(account.Ok()) << account.Problem();
        home = account.Home().empty() ? Home() : account.Home();
        server.Serve("/start.html", "<html><head><title>Start</title></head><body>start"
                                    "<iframe src='/inner.html'></iframe></body></html>");
        server.Serve("/inner.html", "<html><body>an allowed frame</body></html>");
        server.Serve("/framed.html", "<html><head><title>Framed</title></head><body><iframe src='" +
                                         elsewhere.Url("/blocked.html").utf8_string() + "'></iframe></body></html>");
        elsewhere.Serve("/blocked.html", "<html><body>never asked for</body></html>");

        const fs::path settings = home / ".config/Tovia Skyquill/settings.ini";
        fs::create_directories(settings.parent_path());
        WriteWholeFile(settings, "[Settings]\nDefaultPage=" + server.Url("/start.html").utf8_string() +
                                     "\nLinkName1=Framed\nLink1=" + server.Url("/framed.html").utf8_string() +
                                     "\nOnlyAllowedSites=1\nAllowedSites=127.0.0.1\n");
        fs::create_directories(home / ".local/share/Tovia Skyquill");
        WriteWholeFile(home / ".local/share/Tovia Skyquill/owl.gif", "GIF89a a parent's picture");
        fs::create_directories(home / ".cache");
        account.Own(home);
        cookie = account.DisplayCookie(home);
    }

    // The program as the account; wrapper: what it runs under besides.
    std::unique_ptr<ProgramProcess> Start(const std::vector<std::string>& wrapper = {})
    {
        ProgramProcess::Options options;
        options.runAs = account.RunAs();
        // A session bus of its own, which ends with it: GLib would start one that outlives the test.
        options.runAs.insert(options.runAs.end(), {"/usr/bin/dbus-run-session", "--"});
        options.runAs.insert(options.runAs.end(), wrapper.begin(), wrapper.end());
        options.environment.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
        // No administrator's file, and none the account cannot read.
        options.environment.push_back("XDG_CONFIG_DIRS=" + (home / "etc-xdg").string());
        if (!cookie.empty())
            options.environment.push_back("XAUTHORITY=" + cookie.string());
        options.errors = Home() / "errors.txt";
        return std::make_unique<ProgramProcess>(home, options);
    }

    // The process of the page shown: the engine's page process with the request hook.
    static int PageProcessOf(const ProgramProcess& program)
    {
        std::vector<int> found;
        RunUntil([&] { return !(found = PageProcessesUnder(program.Pid())).empty(); }, 10000);
        return found.empty() ? 0 : found.front();
    }

    std::string Errors() const { return ReadWholeFile(Home() / "errors.txt"); }

    TestAccount account;
    fs::path home;
    fs::path cookie;
    LoopbackServer server;
    LoopbackServer elsewhere{"127.0.0.2"};
};

TEST_F(EngineSandboxTest, PagesRunInTheSandboxWhichHidesTheProgramsFilesAndTheEnginesFoldersStillWork)
{
    auto program = Start();
    const unsigned long window = program->WaitForWindow(Caption("Start"));
    ASSERT_NE(window, 0u) << Errors();
    EXPECT_EQ(server.Requests("/inner.html"), 1) << "an allowed frame loads";

    const int page = PageProcessOf(*program);
    ASSERT_NE(page, 0);
    EXPECT_TRUE(CommandOf(ParentOf(page)).ends_with("bwrap")) << CommandOf(ParentOf(page));

    // The page's process sees the disk through its own root.
    const fs::path view = "/proc/" + std::to_string(page) + "/root";
    const auto seen = [&](const fs::path& path) { return fs::exists(view / path.relative_path()); };
    EXPECT_TRUE(seen("/usr/lib")) << "the system's libraries";
    EXPECT_TRUE(seen(home / ".cache")) << "the engine's caches: what it shows here is its own";
    for (const fs::path& hidden : {home / ".config/Tovia Skyquill/settings.ini", home / ".config/Tovia Skyquill",
                                   home / ".local/share/Tovia Skyquill"}) {
        EXPECT_TRUE(fs::exists(hidden)) << hidden;
        EXPECT_FALSE(seen(hidden)) << hidden;
    }

    // What the program keeps for the engine, out of the page's reach.
    const fs::path filters = home / ".local/share/Tovia Skyquill/filters";
    ASSERT_TRUE(RunUntil([&] { return fs::exists(filters) && !fs::is_empty(filters); }, 20000))
        << "the allowed-sites filter is compiled where the page cannot write";
    EXPECT_FALSE(fs::exists(home / ".cache/Tovia Skyquill/filters"));
    EXPECT_FALSE(seen(filters));

    // The filter stops a blocked frame before it is requested.
    program->PressKeys(window, "alt+1");
    ASSERT_NE(program->WaitForWindow(Caption("Framed")), 0u) << Errors();
    WatchThatNothingHappens();
    EXPECT_EQ(elsewhere.Requests("/blocked.html"), 0);
    EXPECT_NE(program->WaitForWindow(Caption("Framed"), 100), 0u) << "the page itself stays";

    program->PressKeys(window, "ctrl+h");
    EXPECT_NE(program->WaitForWindow(Caption("Tovia Skyquill Help")), 0u) << "the help page opens";
    EXPECT_EQ(Errors().find("sandbox"), std::string::npos) << Errors();

    program->PressKeys(window, "ctrl+x");
    EXPECT_EQ(program->WaitForExit(), 0);
}

TEST_F(EngineSandboxTest, WithoutUserNamespacesPagesRunUnsandboxedAndTheParentIsToldOnce)
{
    // The program under a sandbox of the test's own that forbids new user namespaces.
    auto program = Start({"/usr/bin/bwrap", "--unshare-user", "--disable-userns", "--dev-bind", "/", "/", "--"});
    const unsigned long window = program->WaitForWindow(Caption("Start"));
    ASSERT_NE(window, 0u) << Errors();

    const int page = PageProcessOf(*program);
    ASSERT_NE(page, 0);
    EXPECT_TRUE(CommandOf(ParentOf(page)).ends_with("/tovia-skyquill")) << "started by the program itself, no bwrap";
    const std::string said = "Web pages run without their sandbox on this computer: bubblewrap cannot start it";
    const std::string errors = Errors();
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
    EXPECT_EQ(errors.find(said), errors.rfind(said)) << "said once";

    // The child is not told; the parent is, in the first of the parent's windows.
    EXPECT_EQ(program->WaitForWindow(kNoSandboxTitle, 500), 0u);
    program->PressKeys(window, "ctrl+p");
    const unsigned long told = program->WaitForWindow(kNoSandboxTitle);
    ASSERT_NE(told, 0u) << Errors();
    program->PressKeys(told, "Return");
    const unsigned long parents = program->WaitForWindow("Parental Controls Password Change");
    ASSERT_NE(parents, 0u);
    ASSERT_TRUE(RunUntil([&] { return program->WaitForWindow(kNoSandboxTitle, 10) == 0; }, 5000));
    program->RequestClose(parents);
    ASSERT_TRUE(RunUntil([&] { return !program->IsShown(parents); }, 5000));

    program->PressKeys(window, "ctrl+p");
    ASSERT_TRUE(RunUntil([&] { return program->IsShown(parents); }, 5000));
    EXPECT_EQ(program->WaitForWindow(kNoSandboxTitle, NothingHappensMs), 0u) << "only once";

    program->PressKeys(window, "ctrl+x");
    EXPECT_EQ(program->WaitForExit(), 0);
}

} // namespace
