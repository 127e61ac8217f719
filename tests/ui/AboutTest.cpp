#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "support/LoopbackServer.h"
#include "Program.h"
#include "support/UiTesting.h"
#include "about/frmAbout.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"

#include <wx/button.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <gtk/gtk.h>

namespace {

class AboutTest : public UiTest
{
protected:
    static wxString Text(frmAbout* about, const char* name) { return about->FindWindow(name)->GetLabel(); }

    static void Click(frmAbout* about, const char* name) { ClickButton(about->FindWindow(name)); }

    // The main window at a loopback start page, once its title has arrived.
    frmBrowser* OpenBrowser()
    {
        server.Serve("/start.html", "<html><head><title>Start</title></head></html>");
        Settings::ForCurrentUser().SetStartPage(server.Url("/start.html"));
        auto* browser = &TheProgram().Browser();
        browser->Show();
        EXPECT_TRUE(RunUntil([&] { return browser->GetTitle() == Caption("Start"); }));
        return browser;
    }

    LoopbackServer server;
};

TEST_F(AboutTest, ShowsTitleVersionAndTheMakersAddress)
{
    frmAbout* about = ShowAbout();
    EXPECT_EQ(about->GetTitle(), "About Tovia Skyquill") << "no trailing space";
    EXPECT_EQ(Text(about, "lblTitle"), "Tovia Skyquill");
    EXPECT_EQ(Text(about, "lblVersion"), "Version 3.1.0");
    EXPECT_FALSE(Text(about, "Label1").empty());
    EXPECT_FALSE(Text(about, "Label2").Contains("://")) << "the address is shown without a scheme";
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(about->GetHandle()))) << "not in the task bar";
    EXPECT_FALSE(about->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(about->HasFlag(wxMINIMIZE_BOX));
    EXPECT_FALSE(about->HasFlag(wxMAXIMIZE_BOX));
}

TEST_F(AboutTest, OkDiscardsTheWindowAndTheNextShowingBuildsItAnew)
{
    frmAbout* first = ShowAbout();
    first->FindWindow("lblVersion")->SetLabel("changed");
    Click(first, "cmdOK");
    Pump(50);
    EXPECT_EQ(TheProgram().About(), nullptr);

    frmAbout* second = ShowAbout();
    EXPECT_EQ(Text(second, "lblVersion"), "Version 3.1.0") << "Load ran again";

    // Asked for again before the closed one is gone: still a new window.
    second->FindWindow("lblVersion")->SetLabel("changed");
    Click(second, "cmdOK");
    frmAbout* third = ShowAbout();
    EXPECT_NE(third, second);
    EXPECT_EQ(Text(third, "lblVersion"), "Version 3.1.0");
}

TEST_F(AboutTest, CloseBoxClosesAsOkDoes)
{
    ShowAbout()->Close();
    Pump(50);
    EXPECT_EQ(TheProgram().About(), nullptr);
}

TEST_F(AboutTest, HelpShowsTheHelpPageInTheMainWindowAndHidesAbout)
{
    frmBrowser* browser = OpenBrowser();

    frmAbout* about = ShowAbout();
    about->FindWindow("lblVersion")->SetLabel("kept while hidden");
    Click(about, "cmdHelp");
    EXPECT_FALSE(about->IsShown());
    EXPECT_TRUE(RunUntil([&] { return browser->GetTitle() == Caption("Tovia Skyquill Help"); }));

    EXPECT_EQ(ShowAbout(), about);
    EXPECT_EQ(Text(about, "lblVersion"), "kept while hidden") << "shown again without running Load";
}

TEST_F(AboutTest, ClickOnTheAddressOpensItInTheMainWindow)
{
    frmBrowser* browser = OpenBrowser();
    const int windows = int(wxTopLevelWindows.size());

    frmAbout* about = ShowAbout();
    Pump(200);
    wxWindow* address = about->FindWindow("Label2");
    wxUIActionSimulator sim;
    sim.MouseMove(address->GetScreenRect().GetPosition() + wxPoint(5, 5));
    Pump(100);
    sim.MouseClick();

    // Nothing outside the program opens: the main window goes there, whether
    // or not the site can be reached.
    const wxString url = "http://" + Text(about, "Label2") + "/";
    EXPECT_TRUE(RunUntil([&] { return browser->Browser().Control()->GetCurrentURL() == url; }))
        << browser->Browser().Control()->GetCurrentURL().utf8_str().data();
    EXPECT_TRUE(about->IsShown());
    EXPECT_EQ(int(wxTopLevelWindows.size()), windows + 1) << "About and the main window, nothing else";
}

TEST_F(AboutTest, TheKeyboardReachesTheAddressAfterTheButtonsAndOpensIt)
{
    frmBrowser* browser = OpenBrowser();
    frmAbout* about = ShowAbout();
    wxUIActionSimulator sim;
    sim.MouseMove(about->GetScreenRect().GetPosition() + wxPoint(10, 10));
    Pump(200);
    about->FindWindow("cmdOK")->SetFocus();
    wxWindow* address = about->FindWindow("Label2");
    for (int press = 0; press < 4 && wxWindow::FindFocus() != address; ++press) {
        sim.Char(WXK_TAB);
        Pump(100);
    }
    ASSERT_EQ(wxWindow::FindFocus(), address);
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(address->GetHandle())), ATK_ROLE_LINK);

    sim.Char(WXK_RETURN);
    const wxString url = "http://" + Text(about, "Label2") + "/";
    EXPECT_TRUE(RunUntil([&] { return browser->Browser().Control()->GetCurrentURL() == url; }));
    EXPECT_TRUE(about->IsShown()) << "Enter on the address opens it rather than closing About";
}

TEST_F(AboutTest, EnterAndEscapeCloseIt)
{
    for (int key : {WXK_RETURN, WXK_ESCAPE}) {
        frmAbout* about = ShowAbout();
        wxUIActionSimulator sim;
        sim.MouseMove(about->GetScreenRect().GetPosition() + wxPoint(10, 10));
        Pump(200);
        about->FindWindow("cmdOK")->SetFocus();
        sim.Char(key);
        EXPECT_TRUE(RunUntil([this] { return TheProgram().About() == nullptr; })) << "key " << key;
    }
}

} // namespace
