// The allowed-sites mode end to end: an allowed site on 127.0.0.1, a site the
// parent has not allowed on 127.0.0.2. Nothing may ever reach the second.
#include "Program.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "settings/Settings.h"
#include "support/LoopbackServer.h"
#include "support/UiTesting.h"

#include <wx/uiaction.h>
#include <wx/webview.h>

namespace {

class AllowedSitesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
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
        ASSERT_TRUE(CaptionBecomes("Start - Pipwander"));
        Pump(500);  // the engine compiles the rules into its filter
    }

    ::testing::AssertionResult CaptionBecomes(const wxString& caption, int timeoutMs = 15000)
    {
        if (RunUntil([&] { return window->GetTitle() == caption; }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "caption is \"" << window->GetTitle().utf8_str().data() << "\"";
    }

    wxWebView* View() { return window->Browser().Control(); }

    void ClickElement(const char* id)
    {
        wxString where;
        View()->RunScript(wxString::Format("(function () { var r = document.getElementById('%s')"
                                           ".getBoundingClientRect(); return Math.round(r.left + 20) + ',' "
                                           "+ Math.round(r.top + r.height / 2); })()", id), &where);
        long x = 0, y = 0;
        where.BeforeFirst(',').ToLong(&x);
        where.AfterFirst(',').ToLong(&y);
        wxUIActionSimulator sim;
        sim.MouseMove(View()->GetScreenPosition() + wxPoint(int(x), int(y)));
        Pump(100);
        sim.MouseClick();
    }

    LoopbackServer allowed;
    LoopbackServer blocked{"127.0.0.2"};
    frmBrowser* window = nullptr;
};

TEST_F(AllowedSitesTest, AnAllowedSiteOpensAndABlockedOneShowsTheBlockPageWithoutBeingAsked)
{
    ClickElement("next");
    ASSERT_TRUE(CaptionBecomes("Next - Pipwander")) << "the parent's site opens as ever";
    window->Browser().Navigate(allowed.Url("/start.html"));
    ASSERT_TRUE(CaptionBecomes("Start - Pipwander"));

    for (const char* id : {"away", "new", "hop"}) {
        SCOPED_TRACE(id);
        ClickElement(id);
        ASSERT_TRUE(CaptionBecomes("Not on your list - Pipwander"));
        wxString text;
        ASSERT_TRUE(RunUntil([&] { return View()->RunScript("document.body.innerText", &text); }, 5000));
        EXPECT_TRUE(text.Contains("127.0.0.2")) << "the page names the site: " << text.utf8_string();

        ClickElement("back");
        EXPECT_TRUE(CaptionBecomes("Start - Pipwander")) << "back to where the child was";
    }
    EXPECT_EQ(blocked.Requests("/page.html"), 0) << "a blocked address is never requested";
}

TEST_F(AllowedSitesTest, ABlockedFrameStaysEmptyAndThePageAroundItStays)
{
    window->Browser().Navigate(allowed.Url("/framed.html"));
    ASSERT_TRUE(CaptionBecomes("Framed - Pipwander"));
    Pump(1000);
    EXPECT_EQ(window->GetTitle(), "Framed - Pipwander");
    EXPECT_EQ(View()->GetCurrentURL(), allowed.Url("/framed.html"));
    EXPECT_EQ(blocked.Requests("/page.html"), 0);
}

TEST_F(AllowedSitesTest, WithTheModeOffEverySiteOpens)
{
    Settings::ForCurrentUser().SetOnlyAllowedSites(false);
    TheProgram().LoadSettings();
    Pump(200);
    ClickElement("away");
    EXPECT_TRUE(CaptionBecomes("Elsewhere - Pipwander"));
    EXPECT_EQ(blocked.Requests("/page.html"), 1);
}

} // namespace
