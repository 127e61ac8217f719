#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "settings/modSettings.h"
#include "support/LoopbackServer.h"
#include "Program.h"
#include "support/UiTesting.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "settings/Settings.h"

#include <wx/uiaction.h>
#include <wx/webview.h>

namespace {

class BrowserWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        server.Serve("/start.html", "<html><head><title>Start Page</title></head><body>"
                                    "<a id='next' href='/second.html'>next</a></body></html>");
        server.Serve("/second.html", "<html><head><title>Second Page</title></head><body>two</body></html>");
        server.Serve("/untitled.html", "<html><body>no title here</body></html>");
        server.Serve("/untitled2.html", "<html><body>nor here</body></html>");
        server.Serve("/retitled.html", "<html><head><title>Before</title></head><body><script>"
                                       "setTimeout(function () { document.title = 'After Script'; }, 300);"
                                       "</script></body></html>");
        server.Serve("/field.html", "<html><head><title>Field</title></head><body>"
                                    "<input id='t' autofocus></body></html>");
    }

    frmBrowser* Open(const wxString& startPage)
    {
        Settings::ForCurrentUser().SetStartPage(startPage);
        return Open();
    }

    frmBrowser* Open()
    {
        auto* window = &TheProgram().Browser();
        window->Show();
        return window;
    }

    static wxString CurrentUrl(frmBrowser* window) { return window->Browser().Control()->GetCurrentURL(); }

    LoopbackServer server;
};

TEST_F(BrowserWindowTest, OpensAtTheStartPageAndCaptionFollowsItsTitle)
{
    frmBrowser* window = Open(server.Url("/start.html"));
    EXPECT_EQ(window->GetTitle(), "Tovia Skyquill") << "until the first title arrives";
    EXPECT_EQ(window->FindFocus(), window->Browser().Control()) << "the browser holds the focus";
    EXPECT_TRUE(CaptionBecomes(window, Caption("Start Page")));
}

TEST_F(BrowserWindowTest, CaptionFollowsLinksScriptsAndUntitledPages)
{
    frmBrowser* window = Open(server.Url("/start.html"));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Start Page")));

    window->Browser().Control()->RunScript("document.getElementById('next').click();");
    EXPECT_TRUE(CaptionBecomes(window, Caption("Second Page"))) << "following a link";

    window->Browser().Navigate(server.Url("/untitled.html"));
    EXPECT_TRUE(CaptionBecomes(window, Caption(server.Url("/untitled.html"))))
        << "a page without a title is named by its address";
    window->Browser().Navigate(server.Url("/untitled2.html"));
    EXPECT_TRUE(CaptionBecomes(window, Caption(server.Url("/untitled2.html"))))
        << "and so is the next one, though the title stayed empty";

    window->Browser().Navigate(server.Url("/retitled.html"));
    EXPECT_TRUE(CaptionBecomes(window, Caption("After Script"))) << "a title changed by script";
}

TEST_F(BrowserWindowTest, HelpShowsTheHelpPageBesideTheProgram)
{
    frmBrowser* window = Open(server.Url("/start.html"));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Start Page")));

    window->mnuHelp_Click();
    EXPECT_TRUE(CaptionBecomes(window, Caption("Tovia Skyquill Help")));
    EXPECT_EQ(CurrentUrl(window), "file://" + ApplicationInfo::AppFolder() + "/help.htm");
}

TEST_F(BrowserWindowTest, FirstRunOpensTheBuiltInStartPage)
{
    frmBrowser* window = Open();
    EXPECT_TRUE(RunUntil([&] { return CurrentUrl(window) == modSettings::BuiltInStartPage(); }))
        << CurrentUrl(window).utf8_str().data();
}

TEST_F(BrowserWindowTest, OddAddressesNeitherCrashNorHang)
{
    frmBrowser* window = Open("");
    EXPECT_TRUE(RunUntil([&] { return CurrentUrl(window) == "about:blank"; })) << "empty start page";

    window->Browser().Navigate("http://");
    Pump(500);
    window->Browser().Navigate(server.Url("/second.html").Mid(7));
    EXPECT_TRUE(CaptionBecomes(window, Caption("Second Page"))) << "an address without a scheme is http";

    window->Browser().Navigate("http://");
    EXPECT_TRUE(RunUntil([&] { return !window->GetTitle().StartsWith("Second Page"); }))
        << "a malformed address leaves the page";
    EXPECT_TRUE(window->GetTitle().EndsWith(Caption("")));
}

TEST_F(BrowserWindowTest, QuickLinkNavigatesToItsUrl)
{
    Settings::ForCurrentUser().SetLink(3, server.Url("/second.html"));
    frmBrowser* window = Open(server.Url("/start.html"));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Start Page")));

    window->NavigateToQuickLink(3);
    EXPECT_TRUE(CaptionBecomes(window, Caption("Second Page")));
}

TEST_F(BrowserWindowTest, BrowserFillsTheWindowBelowTheBannerAndFollowsResizing)
{
    frmBrowser* window = Open(server.Url("/start.html"));
    if (window->GetDPI().y == 96)
        EXPECT_EQ(window->GetClientSize(), wxSize(792, 554));

    const wxRect before = window->Browser().Control()->GetRect();
    EXPECT_GT(before.GetTop(), 0) << "below the banner";
    EXPECT_LE(before.GetBottom(), window->GetClientSize().y) << "nothing cut off";

    window->SetClientSize(window->GetClientSize() + wxSize(200, 150));
    EXPECT_TRUE(RunUntil([&] { return window->Browser().Control()->GetSize() == before.GetSize() + wxSize(200, 150); }))
        << "browser is " << window->Browser().Control()->GetSize().x << "x"
        << window->Browser().Control()->GetSize().y;
}

TEST_F(BrowserWindowTest, ClosingTheMainWindowClosesEveryOtherWindow)
{
    frmBrowser* window = Open(server.Url("/start.html"));
    auto* other = new wxFrame(nullptr, wxID_ANY, "Another window");
    other->Show();

    EXPECT_TRUE(window->Close());
    Pump(100);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

TEST_F(BrowserWindowTest, MenuShortcutsWorkWhileATextFieldOfThePageHasTheFocus)
{
    frmBrowser* window = Open(server.Url("/field.html"));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Field")));

    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(300, 300));
    Pump(200);
    window->Browser().Control()->SetFocus();
    window->Browser().Control()->RunScript("document.getElementById('t').focus();");
    Pump(200);

    sim.Char('h', wxMOD_CONTROL);
    EXPECT_TRUE(CaptionBecomes(window, Caption("Tovia Skyquill Help")));
}

} // namespace
