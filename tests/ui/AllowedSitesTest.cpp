// The allowed-sites mode end to end: an allowed site on 127.0.0.1, a site the
// parent has not allowed on 127.0.0.2. Nothing may ever reach the second.
#include "Program.h"
#include "activityview/frmActivity.h"
#include "allowedsites/frmAllowedSites.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "password/Password.h"
#include "settings/Settings.h"
#include "support/LoopbackServer.h"
#include "support/UiTesting.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <filesystem>

namespace {

class AllowedSitesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (storeUnusable) {
            std::filesystem::create_directories(Home() / ".local/share");
            WriteWholeFile(Home() / ".local/share" / "Tovia Skyquill",
                           "a file where the program's data folder would be");
        }
        blocked.Serve("/page.html", "<html><head><title>Elsewhere</title></head><body>away</body></html>");
        const std::string away = blocked.Url("/page.html").utf8_string();
        allowed.Serve("/start.html", "<html><head><title>Start</title></head><body>"
                                     "<a id='away' href='" + away + "' style='display:block;height:40px'>away</a>"
                                     "<a id='new' href='" + away + "' target='_blank' style='display:block;height:40px'>new</a>"
                                     "<a id='hop' href='/hop' style='display:block;height:40px'>hop</a>"
                                     "<a id='next' href='/next.html' style='display:block;height:40px'>next</a>"
                                     "</body></html>");
        allowed.Serve("/next.html", "<html><head><title>Next</title></head><body>next</body></html>");
        allowed.Serve("/framed.html", "<html><head><title>Framed</title></head><body>"
                                      "<iframe id='frame' src='" + away + "'></iframe></body></html>");
        allowed.Redirect("/hop", away);

        const Settings settings = Settings::ForCurrentUser();
        settings.SetStartPage(allowed.Url("/start.html"));
        settings.SetOnlyAllowedSites(true);
        settings.SetAllowedSites("127.0.0.1");
        window = &TheProgram().Browser();
        window->Show();
        ASSERT_TRUE(CaptionBecomes(Caption("Start")));
        if (!storeUnusable)
            ASSERT_TRUE(FilterInForce());
    }

    // The engine compiles the rules into its filter in the background.
    bool FilterInForce() { return RunUntil([&] { return window->Browser().SiteLimitsInForce(); }); }

    ::testing::AssertionResult CaptionBecomes(const wxString& caption, int timeoutMs = 15000)
    {
        return ::CaptionBecomes(window, caption, timeoutMs);
    }

    wxWebView* View() { return window->Browser().Control(); }

    void ClickElement(const char* id) { ClickPageElement(View(), id); }

    LoopbackServer allowed;
    LoopbackServer blocked{"127.0.0.2"};
    frmBrowser* window = nullptr;
    bool storeUnusable = false;  // set before SetUp: the engine's filters cannot be kept in the program's data folder
};

class AllowedSitesWithoutStoreTest : public AllowedSitesTest
{
protected:
    AllowedSitesWithoutStoreTest() { storeUnusable = true; }
};

TEST_F(AllowedSitesTest, AnAllowedSiteOpensAndABlockedOneShowsTheBlockPageWithoutBeingAsked)
{
    ClickElement("next");
    ASSERT_TRUE(CaptionBecomes(Caption("Next"))) << "the parent's site opens as ever";
    window->Browser().Navigate(allowed.Url("/start.html"));
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));

    for (const char* id : {"away", "new", "hop"}) {
        SCOPED_TRACE(id);
        ClickElement(id);
        ASSERT_TRUE(CaptionBecomes(Caption("Not on your list")));
        wxString text;
        ASSERT_TRUE(RunUntil([&] { return View()->RunScript("document.body.innerText", &text); }, 5000));
        EXPECT_TRUE(text.Contains("127.0.0.2")) << "the page names the site: " << text.utf8_string();

        ClickElement("back");
        EXPECT_TRUE(CaptionBecomes(Caption("Start"))) << "back to where the child was";
    }
    EXPECT_EQ(blocked.Requests("/page.html"), 0) << "a blocked address is never requested";
}

TEST_F(AllowedSitesTest, AskAGrownUpOpensThePageAsTheParentChooses)
{
    Settings::ForCurrentUser().SetParentalHash(HashPassword("owl"));
    const struct { const char* name; int choice; bool opens; const char* rulesAfter; } cases[] = {
        {"wrong password", -2, false, "127.0.0.1"},
        {"keep it blocked", 3, false, "127.0.0.1"},
        {"cancelled", -1, false, "127.0.0.1"},
        {"only this page", 1, true, "127.0.0.1"},
        {"this site for today", 2, true, "127.0.0.1"},
        {"this site always", 0, true, "127.0.0.1 127.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->Browser().Navigate(blocked.Url("/page.html"));
        ASSERT_TRUE(CaptionBecomes(Caption("Not on your list")));
        const int requests = blocked.Requests("/page.html");

        auto ask = [&] {
            ClickElement("ask");
            Pump(300);
        };
        if (c.choice == -2) {
            wxTEST_DIALOG(ask(), ExpectPrompt("wrong"));
        } else {
            wxTEST_DIALOG(ask(), ExpectPrompt("owl"), ExpectChoice(c.choice));
        }
        if (c.opens) {
            EXPECT_TRUE(CaptionBecomes(Caption("Elsewhere")));
            EXPECT_EQ(blocked.Requests("/page.html"), requests + 1);
        } else {
            WatchThatNothingHappens();
            EXPECT_EQ(window->GetTitle(), Caption("Not on your list"));
            EXPECT_EQ(blocked.Requests("/page.html"), requests) << "still never requested";
        }
        EXPECT_EQ(Settings::ForCurrentUser().Read().AllowedSites(), c.rulesAfter);
        if (c.choice == 2)
            EXPECT_TRUE(Settings::ForCurrentUser().Read().AllowedToday().EndsWith(" 127.0.0.2"));
        // The next case starts afresh: only the parent's list, nothing for today or this run.
        window->Destroy();
        Pump(100);
        Settings::ForCurrentUser().SetAllowedSites("127.0.0.1");
        Settings::ForCurrentUser().SetAllowedToday("");
        RestartProgram();
        window = &TheProgram().Browser();
        window->Show();
        ASSERT_TRUE(CaptionBecomes(Caption("Start")));
        ASSERT_TRUE(FilterInForce());
    }
}

// The window's controls, found by kind and label as a parent sees them.
template <class Control>
Control* Find(wxWindow* window, const wxString& label = wxString())
{
    for (wxWindow* child : window->GetChildren().front()->GetChildren())
        if (auto* found = dynamic_cast<Control*>(child); found && (label.empty() || child->GetLabel() == label))
            return found;
    return nullptr;
}

TEST_F(AllowedSitesTest, TheParentKeepsTheListInTheAllowedSitesWindowBehindThePassword)
{
    Settings::ForCurrentUser().SetParentalHash(HashPassword("owl"));
    ClickElement("away");
    ASSERT_TRUE(CaptionBecomes(Caption("Not on your list")));
    auto command = [&] { window->ProcessCommand(window->GetMenuBar()->FindMenuItem("File", "Allowed Sites")); };
    wxTEST_DIALOG(command(), ExpectPrompt("cat"));
    EXPECT_EQ(TheProgram().AllowedSites(), nullptr) << "not without the password";
    wxTEST_DIALOG(command(), ExpectPrompt("owl"));
    frmAllowedSites* sites = TheProgram().AllowedSites();
    ASSERT_NE(sites, nullptr);
    ASSERT_TRUE(sites->IsShown());
    Pump(300);  // the toolkit maps a new window a moment later

    auto* only = Find<wxCheckBox>(sites);
    auto* list = Find<wxListBox>(sites);
    auto* rule = Find<wxTextCtrl>(sites);
    EXPECT_TRUE(only->GetValue());
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), "127.0.0.1");

    rule->SetValue("kids.example bad:rule:here");
    ClickButton(Find<wxButton>(sites, "&Add"));
    EXPECT_EQ(Settings::ForCurrentUser().Read().AllowedSites(), "127.0.0.1 kids.example bad:rule:here");
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_TRUE(list->GetString(2).StartsWith("bad:rule:here   (not valid")) << list->GetString(2).utf8_string();

    list->SetSelection(1);
    rule->SetValue("games.example");
    ClickButton(Find<wxButton>(sites, "C&hange"));
    list->SetSelection(2);
    ClickButton(Find<wxButton>(sites, "&Remove"));
    EXPECT_EQ(Settings::ForCurrentUser().Read().AllowedSites(), "127.0.0.1 games.example");

    // What the child asked for lately, and letting its site in with a click.
    wxListBox* asked = nullptr;
    for (wxWindow* child : sites->GetChildren().front()->GetChildren())
        if (auto* box = dynamic_cast<wxListBox*>(child); box && box != list)
            asked = box;
    ASSERT_NE(asked, nullptr);
    ASSERT_EQ(asked->GetCount(), 1u);
    EXPECT_TRUE(asked->GetString(0).EndsWith(blocked.Url("/page.html"))) << asked->GetString(0).utf8_string();
    asked->SetSelection(0);
    ClickButton(Find<wxButton>(sites, "Allow its &site"));
    EXPECT_EQ(Settings::ForCurrentUser().Read().AllowedSites(), "127.0.0.1 games.example 127.0.0.2");

    only->SetValue(false);
    wxCommandEvent toggled(wxEVT_CHECKBOX, only->GetId());
    toggled.SetEventObject(only);
    only->ProcessWindowEvent(toggled);
    EXPECT_FALSE(Settings::ForCurrentUser().Read().OnlyAllowedSites());
    EXPECT_EQ(TheProgram().Limits(), nullptr) << "in effect at once";
    sites->Close();
    Pump(200);
    EXPECT_FALSE(sites->IsShown()) << "closing hides it";
    window->Browser().Navigate(allowed.Url("/start.html"));
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    ClickElement("away");
    EXPECT_TRUE(CaptionBecomes(Caption("Elsewhere")));
}

TEST_F(AllowedSitesTest, AnEncodedSeparatorBelowAnAllowedPathIsNeverRequested)
{
    // The start page's whole host is always allowed; the path rule's refusals still hold on it.
    allowed.Serve("/kids/games.html", "<html><head><title>Games</title></head><body>"
                                      "<a id='slash' href='/kids/..%2Fadmin/x' style='display:block;height:40px'>s</a>"
                                      "<a id='backslash' href='/kids/..%5Cadmin/x' style='display:block;height:40px'>b</a>"
                                      "</body></html>");
    Settings::ForCurrentUser().SetAllowedSites("127.0.0.1/kids");
    TheProgram().LoadSettings();
    ASSERT_TRUE(FilterInForce());
    for (const char* id : {"slash", "backslash"}) {
        SCOPED_TRACE(id);
        window->Browser().Navigate(allowed.Url("/kids/games.html"));
        ASSERT_TRUE(CaptionBecomes(Caption("Games")));
        ClickElement(id);
        EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
    }
    EXPECT_EQ(allowed.Requests("/kids/..%2Fadmin/x"), 0);
    EXPECT_EQ(allowed.Requests("/kids/..%5Cadmin/x"), 0);
}

TEST_F(AllowedSitesTest, OnlyTheFilterOfTheRulesInForceIsKept)
{
    const std::filesystem::path store = Home() / ".local/share" / "Tovia Skyquill" / "filters";
    const auto compiled = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(store))
            if (entry.path().filename().string().find("allowed-sites") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    };
    for (const char* rules : {"127.0.0.1 one.example", "127.0.0.1 two.example"}) {
        Settings::ForCurrentUser().SetAllowedSites(rules);
        TheProgram().LoadSettings();
        ASSERT_TRUE(FilterInForce());
    }
    EXPECT_TRUE(RunUntil([&] { return compiled().size() == 1; }, 5000))
        << "left: " << ::testing::PrintToString(compiled());
}

TEST_F(AllowedSitesWithoutStoreTest, ABlockedLinkStillShowsTheBlockPageAndIsRecorded)
{
    EXPECT_TRUE(FilterInForce());
    ClickElement("away");
    EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
    EXPECT_EQ(blocked.Requests("/page.html"), 0);
    const std::vector<BlockedVisit> recorded = TheProgram().Activity().RecentBlocked();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].address, blocked.Url("/page.html"));
}

TEST_F(AllowedSitesTest, NothingShownBeforeTheModeCameOnComesBackWithBack)
{
    // A page that keeps calling its own site, visited while the mode was off.
    blocked.Serve("/keeps.html", "<html><head><title>Keeps</title></head><body>"
                                 "<a id='next' href='" + allowed.Url("/next.html").utf8_string() +
                                 "' style='display:block;height:40px'>next</a>"
                                 "<script>setInterval(() => { new Image().src = '/ping?' + Date.now(); }, 100);</script>"
                                 "</body></html>");
    const auto pings = [&] { return blocked.RequestsStartingWith("/ping"); };
    Settings::ForCurrentUser().SetOnlyAllowedSites(false);
    TheProgram().LoadSettings();
    window->Browser().Navigate(blocked.Url("/keeps.html"));
    ASSERT_TRUE(CaptionBecomes(Caption("Keeps")));
    ClickElement("next");
    ASSERT_TRUE(CaptionBecomes(Caption("Next")));

    Settings::ForCurrentUser().SetOnlyAllowedSites(true);
    TheProgram().LoadSettings();
    ASSERT_TRUE(FilterInForce());
    const int pingsBefore = pings();
    wxString ignored;
    View()->RunScript("history.back()", &ignored);
    EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
    WatchThatNothingHappens();
    EXPECT_EQ(window->GetTitle(), Caption("Not on your list"));
    EXPECT_EQ(pings(), pingsBefore) << "the blocked page runs no more";
}

TEST_F(AllowedSitesTest, ABlockedPageShownWhenTheModeComesOnGivesWayToTheBlockPage)
{
    blocked.Serve("/keeps.html", "<html><head><title>Keeps</title></head><body>"
                                 "<script>setInterval(() => { new Image().src = '/ping?' + Date.now(); }, 100);</script>"
                                 "</body></html>");
    Settings::ForCurrentUser().SetOnlyAllowedSites(false);
    TheProgram().LoadSettings();
    window->Browser().Navigate(blocked.Url("/keeps.html"));
    ASSERT_TRUE(CaptionBecomes(Caption("Keeps")));

    Settings::ForCurrentUser().SetOnlyAllowedSites(true);
    TheProgram().LoadSettings();
    EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
    const int pings = blocked.RequestsStartingWith("/ping");
    WatchThatNothingHappens();
    EXPECT_EQ(blocked.RequestsStartingWith("/ping"), pings);
}

TEST_F(AllowedSitesTest, TheAdministratorsModeStaysOnWhenTheirFileBreaks)
{
    Settings::ForCurrentUser().SetOnlyAllowedSites(false);
    WriteSystemSettingsFile("[Settings]\nOnlyAllowedSites=1\nAllowedSites=127.0.0.1\n"
                            "[Locked]\nOnlyAllowedSites=1\nAllowedSites=1\n");
    TheProgram().LoadSettings();
    ASSERT_NE(TheProgram().Limits(), nullptr);
    WriteSystemSettingsFile("[Settings]\nOnlyAllowedSites=1\n[Locked\n");
    TheProgram().LoadSettings();
    EXPECT_NE(TheProgram().Limits(), nullptr) << "a damaged file lifts no limit already in force";
    ASSERT_TRUE(FilterInForce());
    ClickElement("away");
    EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
    EXPECT_EQ(blocked.Requests("/page.html"), 0);
}

TEST_F(AllowedSitesTest, TheStartPageIsAlwaysAllowedAsTheEngineReadsIt)
{
    // For the engine "\\" ends the host: this start page is on the allowed server, under a path that names the other.
    const wxString other = blocked.Url("/page.html").AfterFirst('/').AfterFirst('/');
    allowed.Serve(("/@" + other).utf8_string(), "<html><head><title>Tricky</title></head><body>t</body></html>");
    const struct { wxString startPage; wxString caption; } cases[] = {
        {allowed.Url("") + "\\@" + other, Caption("Tricky")},
        {allowed.Url("/start.html").AfterFirst('/').AfterFirst('/'), Caption("Start")},  // no scheme: http
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startPage.utf8_string());
        window->Destroy();
        Pump(100);
        Settings::ForCurrentUser().SetStartPage(c.startPage);
        Settings::ForCurrentUser().SetAllowedSites("");
        RestartProgram();
        window = &TheProgram().Browser();
        window->Show();
        ASSERT_TRUE(CaptionBecomes(c.caption)) << "the start page opens";
        ASSERT_TRUE(FilterInForce());

        TheProgram().ShowAllowedSites();
        ASSERT_NE(TheProgram().AllowedSites(), nullptr);
        wxString label;
        for (wxWindow* child : TheProgram().AllowedSites()->GetChildren().front()->GetChildren())
            if (child->GetLabel().StartsWith("Always allowed"))
                label = child->GetLabel();
        EXPECT_TRUE(label.Contains("links: 127.0.0.1,") && !label.Contains("127.0.0.2")) << label.utf8_string();
        TheProgram().AllowedSites()->Close();

        window->Browser().Navigate(blocked.Url("/page.html"));
        EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
        EXPECT_EQ(blocked.Requests("/page.html"), 0);
    }
}

TEST_F(AllowedSitesTest, ARuleTheEngineWouldReadAsAnotherSiteIsShownAsNotValidWithTheReason)
{
    TheProgram().ShowAllowedSites();
    frmAllowedSites* sites = TheProgram().AllowedSites();
    ASSERT_NE(sites, nullptr);
    Find<wxTextCtrl>(sites)->SetValue("127.0.0.1\\@127.0.0.2");
    ClickButton(Find<wxButton>(sites, "&Add"));
    auto* list = Find<wxListBox>(sites);
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(1), "127.0.0.1\\@127.0.0.2   (not valid: the browser reads it as "
                                  "http://127.0.0.1/@127.0.0.2, another site than it seems to name; it opens nothing)");
    sites->Close();
    window->Browser().Navigate(blocked.Url("/page.html"));
    EXPECT_TRUE(CaptionBecomes(Caption("Not on your list")));
    EXPECT_EQ(blocked.Requests("/page.html"), 0);
}

TEST_F(AllowedSitesTest, ALockedListLetsNoSiteInThroughAKeyLeftOpen)
{
    Settings::ForCurrentUser().SetParentalHash(HashPassword("owl"));
    WriteSystemSettingsFile("[Settings]\nOnlyAllowedSites=1\nAllowedSites=127.0.0.1\n"
                            "[Locked]\nOnlyAllowedSites=1\nAllowedSites=1\n");
    TheProgram().LoadSettings();
    ClickElement("away");
    ASSERT_TRUE(CaptionBecomes(Caption("Not on your list")));

    ChoiceSeen seen;
    wxTEST_DIALOG(AwaitDialog([&] { ClickElement("ask"); }), ExpectPrompt("owl"),
                  ExpectChoice(int(GrownUpChoice::AllowSiteToday), &seen));
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(seen.toolTips[2], "Set by the administrator");
    WatchThatNothingHappens();
    EXPECT_EQ(window->GetTitle(), Caption("Not on your list"));
    for (GrownUpChoice choice : {GrownUpChoice::AllowSiteToday, GrownUpChoice::AllowPageOnly})
        EXPECT_FALSE(TheProgram().AllowBlocked(blocked.Url("/page.html"), choice));
    EXPECT_EQ(Settings::ForCurrentUser().Read().AllowedToday(), "");
    EXPECT_FALSE(TheProgram().Limits()->parentRules.Allows(blocked.Url("/page.html")));

    TheProgram().ShowActivity();
    frmActivity* activity = TheProgram().ActivityWindow();
    ASSERT_NE(activity, nullptr);
    auto* allow = Find<wxButton>(activity, "Allow its &site");
    ASSERT_NE(allow, nullptr);
    EXPECT_FALSE(allow->IsEnabled());
    EXPECT_EQ(allow->GetToolTipText(), "Set by the administrator");
    EXPECT_EQ(blocked.Requests("/page.html"), 0);
}

TEST_F(AllowedSitesTest, ABlockedFrameStaysEmptyAndThePageAroundItStays)
{
    window->Browser().Navigate(allowed.Url("/framed.html"));
    ASSERT_TRUE(CaptionBecomes(Caption("Framed")));
    WatchThatNothingHappens();
    EXPECT_EQ(window->GetTitle(), Caption("Framed"));
    EXPECT_EQ(View()->GetCurrentURL(), allowed.Url("/framed.html"));
    EXPECT_EQ(blocked.Requests("/page.html"), 0);
}

TEST_F(AllowedSitesTest, WithTheModeOffEverySiteOpens)
{
    Settings::ForCurrentUser().SetOnlyAllowedSites(false);
    TheProgram().LoadSettings();
    ASSERT_TRUE(FilterInForce());
    ClickElement("away");
    EXPECT_TRUE(CaptionBecomes(Caption("Elsewhere")));
    EXPECT_EQ(blocked.Requests("/page.html"), 1);
}

} // namespace
