#include "web/PagePolicy.h"
#include "web/ProgramPages.h"
#include "links/QuickLinks.h"

#include <gtest/gtest.h>

namespace {

// One request of a page and the verdict it must get.
struct NavigationCase
{
    PageRequest kind;
    const char* uri;
    bool askedByProgram;
    const char* current;  // the document shown when the request came
    Verdict verdict;
};

void Check(const NavigationCase& c, const SiteLimits* sites = nullptr)
{
    EXPECT_EQ(DecidePageRequest({.kind = c.kind, .uri = c.uri, .askedByProgram = c.askedByProgram,
                                 .currentUri = c.current, .sites = sites}),
              c.verdict)
        << static_cast<int>(c.kind) << " " << c.uri << " on " << c.current;
}

TEST(PagePolicyTest, PagesMayGoToWebAddressesButNotToLocalFilesOrOtherPrograms)
{
    const char* const web = "http://example.org/page";
    const char* const help = "file:///opt/tovia/help.htm";
    const char* const stuck = "skyquill://page/unresponsive";
    const NavigationCase cases[] = {
        {PageRequest::Navigate, "http://example.org/", false, web, Verdict::Allow},
        {PageRequest::Navigate, "HTTPS://example.org/", false, web, Verdict::Allow},
        {PageRequest::Navigate, "about:blank", false, web, Verdict::Allow},
        {PageRequest::Navigate, "data:text/html,hi", false, web, Verdict::Allow},
        {PageRequest::Navigate, "file:///etc/passwd", false, web, Verdict::Refuse},
        {PageRequest::Navigate, "FILE:///etc/passwd", false, web, Verdict::Refuse},
        {PageRequest::Navigate, help, true, web, Verdict::Allow},
        // Once the program's own navigation is done, a page cannot come back to the file.
        {PageRequest::Navigate, help, false, web, Verdict::Refuse},
        {PageRequest::Navigate, help, false, "", Verdict::Refuse},
        // The help page may move inside itself, but not to other files.
        {PageRequest::Navigate, "file:///opt/tovia/help.htm#parents", false, help, Verdict::Allow},
        {PageRequest::Navigate, "file:///opt/tovia/other.htm", false, help, Verdict::Refuse},
        {PageRequest::Navigate, "file:///etc/passwd#x", false, "http://evil.example/etc/passwd", Verdict::Refuse},
        {PageRequest::Navigate, "mailto:someone@example.org", false, web, Verdict::Refuse},
        {PageRequest::Navigate, "tel:+100", false, web, Verdict::Refuse},
        {PageRequest::Navigate, "ftp://example.org/", false, web, Verdict::Refuse},
        {PageRequest::Navigate, "javascript:alert(1)", false, web, Verdict::Refuse},
        {PageRequest::Navigate, "steam://run/1", true, web, Verdict::Refuse},
        {PageRequest::Navigate, "no scheme at all", false, web, Verdict::Refuse},
        // The program's own pages: the program opens them, only they ask it to act.
        {PageRequest::Navigate, stuck, true, web, Verdict::Allow},
        {PageRequest::Navigate, stuck, false, web, Verdict::Refuse},
        {PageRequest::Navigate, "skyquill://command/start", false, stuck, Verdict::RunCommand},
        {PageRequest::Navigate, "SkyQuill://command/start", false, stuck, Verdict::RunCommand},
        {PageRequest::Navigate, "skyquill://command/start", false, web, Verdict::Refuse},
        {PageRequest::Navigate, "skyquill://command/start", false, "", Verdict::Refuse},
        // New windows open in place for the web only.
        {PageRequest::OpenWindow, "http://example.org/", false, web, Verdict::OpenHere},
        {PageRequest::OpenWindow, "https://example.org/", false, web, Verdict::OpenHere},
        {PageRequest::OpenWindow, "data:text/html,<h1>hi</h1>", false, web, Verdict::Refuse},
        {PageRequest::OpenWindow, "blob:http://example.org/0b7d", false, web, Verdict::Refuse},
        {PageRequest::OpenWindow, "about:blank", false, web, Verdict::Refuse},
        {PageRequest::OpenWindow, "javascript:alert(1)", false, web, Verdict::Refuse},
        {PageRequest::OpenWindow, help, true, web, Verdict::Refuse},
        {PageRequest::OpenWindow, "file:///etc/passwd", false, web, Verdict::Refuse},
        {PageRequest::OpenWindow, "mailto:someone@example.org", false, web, Verdict::Refuse},
        {PageRequest::OpenWindow, "skyquill://command/start", false, stuck, Verdict::Refuse},
        {PageRequest::OpenWindow, "", false, web, Verdict::Refuse},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(PagePolicyTest, InTheAllowedSitesModeOnlyTheParentsSitesAndTheAlwaysAllowedOnesOpen)
{
    const SiteLimits sites{SiteRules::FromText("kids.example"), SiteRules::SitesOf({"https://start.example/home"})};
    const char* const kids = "https://kids.example/page";
    const NavigationCase cases[] = {
        {PageRequest::Navigate, "http://kids.example/a", false, kids, Verdict::Allow},
        {PageRequest::Navigate, "https://www.kids.example/", false, kids, Verdict::Allow},
        {PageRequest::Navigate, "https://start.example/other", false, kids, Verdict::Allow},
        {PageRequest::Navigate, "https://other.example/", false, kids, Verdict::Block},
        {PageRequest::Navigate, "https://other.example/", true, kids, Verdict::Block},
        {PageRequest::Navigate, "https://kids.example@other.example/", false, kids, Verdict::Block},
        {PageRequest::Navigate, "data:text/html,<h1>anything</h1>", false, kids, Verdict::Block},
        {PageRequest::Navigate, "blob:https://kids.example/0b7d", false, kids, Verdict::Allow},
        {PageRequest::Navigate, "blob:https://other.example/0b7d", false, kids, Verdict::Block},
        {PageRequest::Navigate, "about:blank", false, kids, Verdict::Allow},
        {PageRequest::Navigate, "about:srcdoc", false, kids, Verdict::Allow},
        {PageRequest::Navigate, "about:config", false, kids, Verdict::Block},
        {PageRequest::Navigate, "file:///opt/tovia/help.htm", true, kids, Verdict::Allow},
        {PageRequest::Navigate, "skyquill://command/start", false, "skyquill://page/unresponsive",
         Verdict::RunCommand},
        {PageRequest::Navigate, "mailto:someone@kids.example", false, kids, Verdict::Refuse},
        {PageRequest::OpenWindow, "https://kids.example/new", false, kids, Verdict::OpenHere},
        {PageRequest::OpenWindow, "https://other.example/new", false, kids, Verdict::Block},
        {PageRequest::OpenWindow, "data:text/html,hi", false, kids, Verdict::Refuse},
    };
    for (const auto& c : cases)
        Check(c, &sites);

    EXPECT_EQ(DecidePageRequest({.kind = PageRequest::Navigate, .uri = "https://other.example/"}), Verdict::Allow)
        << "with the mode off, the web is open as before";
}

TEST(PagePolicyTest, WhileTimeIsUpOnlyTheProgramsOwnPagesOpen)
{
    const SiteLimits sites{SiteRules::FromText("kids.example"), SiteRules::SitesOf({"https://start.example/"})};
    const char* const timesUp = "skyquill://page/timesup?opens=tomorrow";
    const NavigationCase cases[] = {
        {PageRequest::Navigate, timesUp, true, "https://kids.example/", Verdict::Allow},
        {PageRequest::Navigate, "skyquill://command/ask", false, timesUp, Verdict::RunCommand},
        // A quick link, the help page, Browse: the program's own navigations too.
        {PageRequest::Navigate, "https://start.example/", true, timesUp, Verdict::Refuse},
        {PageRequest::Navigate, "file:///opt/tovia/help.htm", true, timesUp, Verdict::Refuse},
        // Back in the page's history, a frame, a script of the old page.
        {PageRequest::Navigate, "https://kids.example/game", false, timesUp, Verdict::Refuse},
        {PageRequest::Navigate, "about:blank", false, timesUp, Verdict::Refuse},
        {PageRequest::Navigate, "data:text/html,hi", false, timesUp, Verdict::Refuse},
        {PageRequest::OpenWindow, "https://kids.example/new", false, timesUp, Verdict::Refuse},
    };
    for (const SiteLimits* limits : {static_cast<const SiteLimits*>(nullptr), &sites}) {
        for (const auto& c : cases) {
            EXPECT_EQ(DecidePageRequest({.kind = c.kind, .uri = c.uri, .askedByProgram = c.askedByProgram,
                                         .currentUri = c.current, .sites = limits, .timeClosed = true}),
                      c.verdict)
                << c.uri << (limits ? " with allowed sites" : "");
        }
    }
}

TEST(PagePolicyTest, WhatOpensAWindowTouchesTheDiskOrReachesAnotherProgramIsRefused)
{
    const struct { PageRequest kind; Verdict verdict; } cases[] = {
        {PageRequest::Download, Verdict::Refuse},
        {PageRequest::Permission, Verdict::Refuse},
        {PageRequest::Print, Verdict::Refuse},
        {PageRequest::ChooseFile, Verdict::Refuse},
        {PageRequest::ChooseColour, Verdict::Refuse},
        {PageRequest::Fullscreen, Verdict::Refuse},
        {PageRequest::Notification, Verdict::Refuse},
        {PageRequest::CloseWindow, Verdict::Refuse},
        {PageRequest::MessageToProgram, Verdict::Refuse},
        {PageRequest::ScriptDialog, Verdict::Allow},
        {PageRequest::SelectPopup, Verdict::Allow},
        {PageRequest::Authenticate, Verdict::Allow},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecidePageRequest({.kind = c.kind, .uri = "http://example.org/"}), c.verdict)
            << static_cast<int>(c.kind);

    const EngineSwitches switches = PageSwitches();
    EXPECT_FALSE(switches.developerTools || switches.scriptOpensWindows || switches.scriptReadsClipboard ||
                 switches.fullscreen || switches.localFilesReachOtherFiles || switches.cameraAndMicrophone ||
                 switches.peerToPeerConnections || switches.topLevelDataAddresses || switches.consoleToTerminal);
    EXPECT_TRUE(switches.webSecurity);
}

TEST(PagePolicyTest, ScriptDialogGuardSilencesAPageThatKeepsAsking)
{
    using namespace std::chrono_literals;
    const auto t0 = ScriptDialogGuard::Clock::time_point{} + 1000s;
    ScriptDialogGuard guard(3, 10s);
    EXPECT_TRUE(guard.OnDialog(t0));
    EXPECT_TRUE(guard.OnDialog(t0 + 20s)) << "far apart: a page may keep talking";
    EXPECT_TRUE(guard.OnDialog(t0 + 21s));
    EXPECT_TRUE(guard.OnDialog(t0 + 22s));
    EXPECT_FALSE(guard.OnDialog(t0 + 23s)) << "the fourth within ten seconds";
    EXPECT_FALSE(guard.OnDialog(t0 + 100s)) << "silenced for the rest of the page";
    guard.OnNewPage();
    EXPECT_TRUE(guard.OnDialog(t0 + 101s)) << "the next page starts afresh";
}

TEST(ProgramPagesTest, FriendlyPagesAndTheirCommands)
{
    EXPECT_EQ(ProgramPageUri(UnresponsivePage), "skyquill://page/unresponsive");
    EXPECT_TRUE(ProgramPageHtml(ProgramPageUri(UnresponsivePage)).Contains("skyquill://command/start"));
    EXPECT_TRUE(ProgramPageHtml(ProgramPageUri(CrashedPage)).Contains("<title>Oops! This page stopped working</title>"));
    EXPECT_EQ(ProgramPageHtml("skyquill://page/nothing"), "");
    EXPECT_EQ(ProgramPageHtml("http://example.org/page/crashed"), "");
    const wxString blocked = ProgramPageHtml(BlockedPageUri("https://www.videos.example/watch?v=1&x=<b>"));
    EXPECT_TRUE(blocked.Contains("<b>www.videos.example</b>")) << "names the site, not the whole address";
    EXPECT_TRUE(blocked.Contains("skyquill://command/back"));
    for (const char* address : {"<script>alert(1)</script>", "http://a.example/%3Cscript%3E", "http://'\"><b>x/"})
        EXPECT_FALSE(ProgramPageHtml(BlockedPageUri(address)).Contains("<script")) << address;
    EXPECT_TRUE(ProgramPageHtml(ProgramPageUri(BlockedPage) + "?address=%3Cscript%3E").Contains("this site"));
    const wxString bedtime = ProgramPageHtml(TimeClosedPageUri(true, "tomorrow at 07:00"));
    EXPECT_TRUE(bedtime.Contains("<b>tomorrow at 07:00</b>"));
    EXPECT_TRUE(bedtime.Contains("skyquill://command/ask"));
    EXPECT_TRUE(IsTimeClosedPage(TimeClosedPageUri(false, "tomorrow")));
    EXPECT_FALSE(IsTimeClosedPage(BlockedPageUri("http://a.example/")));
    EXPECT_FALSE(ProgramPageHtml(TimeClosedPageUri(false, "<script>x</script>")).Contains("<script"));
    EXPECT_EQ(ProgramCommandOf("skyquill://command/start"), "start");
    EXPECT_EQ(ProgramCommandOf("skyquill://page/crashed"), "");
}

TEST(PagePolicyTest, ContextMenuKeepsOnlyWhatStaysInTheWindow)
{
    for (MenuItem kept : {MenuItem::Back, MenuItem::Forward, MenuItem::Stop, MenuItem::Reload, MenuItem::Copy,
                          MenuItem::Cut, MenuItem::Paste, MenuItem::SelectAll, MenuItem::Spelling, MenuItem::OpenLink})
        EXPECT_EQ(DecidePageRequest({.kind = PageRequest::MenuItem, .item = kept}), Verdict::Allow)
            << static_cast<int>(kept);
    for (MenuItem refused : {MenuItem::OpenInNewWindow, MenuItem::Download, MenuItem::Inspect, MenuItem::Other})
        EXPECT_EQ(DecidePageRequest({.kind = PageRequest::MenuItem, .item = refused}), Verdict::Refuse)
            << static_cast<int>(refused);
}

TEST(PagePolicyTest, CrashGuardReloadsUntilDeathsComeTooFast)
{
    using namespace std::chrono_literals;
    CrashGuard guard(2, 60s);
    const auto t0 = CrashGuard::Clock::time_point{} + 1000s;
    EXPECT_EQ(guard.OnProcessDied(t0), CrashGuard::Action::Reload);
    EXPECT_EQ(guard.OnProcessDied(t0 + 5s), CrashGuard::Action::Reload);
    EXPECT_EQ(guard.OnProcessDied(t0 + 10s), CrashGuard::Action::ShowFriendlyPage);
    EXPECT_EQ(guard.OnProcessDied(t0 + 11s), CrashGuard::Action::ShowFriendlyPage);
    EXPECT_EQ(guard.OnProcessDied(t0 + 200s), CrashGuard::Action::Reload) << "old deaths are forgotten";
}

TEST(QuickLinkBarTest, ShowsLinksWithAnAddressAndTheirTitlesOrAddresses)
{
    LoadedSettingsRecord settings;
    settings.Links[0] = {"Owls", "http://owls.example/", "/pictures/owl.gif"};
    settings.Links[1] = {"Hidden", "", "/pictures/hidden.gif"};
    settings.Links[2] = {"", "http://untitled.example/", ""};
    settings.Links[3] = {"Stories", "http://stories.example/", ""};

    const auto visible = VisibleQuickLinks(settings);
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[0].n, 1);
    EXPECT_EQ(visible[0].label, "Owls");
    EXPECT_EQ(visible[0].picture, "/pictures/owl.gif");
    EXPECT_EQ(visible[1].n, 3);
    EXPECT_EQ(visible[1].label, "untitled.example") << "the site, not a cut address";
    EXPECT_EQ(visible[1].address, "http://untitled.example/");
    EXPECT_EQ(visible[2].n, 4);
}

TEST(QuickLinkBarTest, LabelsAreNamesBrokenBetweenWordsAndCutOnlyWhenAWordIsTooLong)
{
    const struct { const char* title; const char* address; const char* label; } names[] = {
        {"PBS KIDS", "https://pbskids.org/", "PBS KIDS"},
        {"  Owls  ", "http://owls.example/", "Owls"},
        {"www.sesamestreet.org", "https://www.sesamestreet.org/", "sesamestreet.org"},
        {"", "https://www.storylineonline.net/books", "storylineonline.net"},
        {"", "file:///home/owl/page.html", "file:///home/owl/page.html"},
        {"www.", "http://x.example/", "www."},
    };
    for (const auto& n : names)
        EXPECT_EQ(QuickLinkLabel(n.title, n.address), n.label) << n.title << " " << n.address;

    // A line holds ten characters.
    const auto fits = [](const wxString& text) { return text.length() <= 10; };
    const struct { const char* label; std::vector<const char*> lines; } wraps[] = {
        {"PBS KIDS", {"PBS KIDS"}},
        {"Storyline Online", {"Storyline", "Online"}},
        {"Nat Geo Kids", {"Nat Geo", "Kids"}},
        {"The Big Owl Story Time", {"The Big", "Owl Story\u2026"}},
        {"Supercalifragilistic", {"Supercali\u2026"}},
        {"a b c d e f g h i j k l m n", {"a b c d e", "f g h i j\u2026"}},
        {"", {}},
    };
    for (const auto& w : wraps) {
        std::vector<wxString> expected;
        for (const char* line : w.lines)
            expected.push_back(wxString::FromUTF8(line));
        EXPECT_EQ(WrapLabel(w.label, fits), expected) << w.label;
    }

    EXPECT_EQ(TileFor("PBS KIDS", 6).letter, "P");
    EXPECT_EQ(TileFor(wxString::FromUTF8("  \xC3\xA9lan"), 6).letter, wxString::FromUTF8("\xC3\x89"));
    EXPECT_EQ(TileFor("3 little pigs", 6).letter, "3");
    EXPECT_EQ(TileFor("!!!", 6).letter, "?");
    EXPECT_EQ(TileFor("Owls", 6).colour, TileFor("owls", 6).colour) << "the same name keeps its colour";
    int differ = 0;
    for (const char* other : {"PBS KIDS", "Sesame Street", "Nat Geo Kids", "Storyline Online"})
        differ += TileFor(other, 6).colour != TileFor("Owls", 6).colour;
    EXPECT_GT(differ, 0) << "names spread over the colours";
}

TEST(QuickLinkBarTest, PicturesFitTheirBoxKeepingTheirShape)
{
    const struct { PixelSize image, box, fitted; } cases[] = {
        {{300, 200}, {40, 30}, {40, 27}},
        {{120, 160}, {40, 30}, {23, 30}},
        {{40, 30}, {40, 30}, {40, 30}},
        {{4, 3}, {40, 30}, {40, 30}},
        {{1000, 1}, {40, 30}, {40, 1}},
        {{0, 10}, {40, 30}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitInside(c.image, c.box), c.fitted) << c.image.width << "x" << c.image.height;
}

} // namespace

namespace {

// Where a blocked navigation is stopped: by the engine's filter when it can
// see it, else by the program, which shows the block page. Nothing blocked
// ever goes on without the filter.
TEST(PagePolicyTest, TheEngineIsAnsweredSoThatNothingBlockedGoesOnUnfiltered)
{
    const wxString web = "https://elsewhere.example/", local = "file:///etc/passwd";
    const auto navigate = [](const wxString& uri) { return EngineNavigation{PageRequest::Navigate, uri}; };
    const auto with = [](EngineNavigation navigation, auto change) {
        change(navigation);
        return navigation;
    };
    const auto ready = [&](EngineNavigation n) { return with(n, [](auto& x) { x.filterReady = true; }); };
    const struct { const char* name; Verdict verdict; EngineNavigation navigation; EngineAnswer answer; } cases[] = {
        {"allowed", Verdict::Allow, navigate(web), EngineAnswer::Go},
        {"blocked, the filter in place", Verdict::Block, ready(navigate(web)), EngineAnswer::LetFilterStop},
        {"blocked before the filter is in place", Verdict::Block, navigate(web), EngineAnswer::Stop},
        {"blocked, no filter can be made", Verdict::Block,
         with(navigate(web), [](auto& x) { x.filterFailed = true; }), EngineAnswer::ShowBlockPage},
        {"blocked from history, unseen by the filter", Verdict::Block,
         ready(with(navigate(web), [](auto& x) { x.fromHistory = true; })), EngineAnswer::ShowBlockPage},
        {"blocked, asked for by the program", Verdict::Block,
         with(navigate(web), [](auto& x) { x.byProgram = true; }), EngineAnswer::ShowBlockPage},
        {"blocked in a new window", Verdict::Block,
         ready(EngineNavigation{PageRequest::OpenWindow, web}), EngineAnswer::ShowBlockPage},
        {"blocked, not a web address: the filter knows only the web", Verdict::Block, ready(navigate(local)),
         EngineAnswer::Stop},
        {"refused", Verdict::Refuse, ready(navigate(local)), EngineAnswer::Stop},
        {"a new window opens here", Verdict::OpenHere, EngineNavigation{PageRequest::OpenWindow, web},
         EngineAnswer::OpenHere},
        {"a program page's command", Verdict::RunCommand, navigate("skyquill:go-home"), EngineAnswer::RunCommand},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnswerEngine(c.verdict, c.navigation), c.answer) << c.name;
}

} // namespace
