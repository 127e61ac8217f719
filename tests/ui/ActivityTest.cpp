// The activity view end to end: two loopback sites visited on a clock the
// test moves, then the parent's view behind the password.
#include "Program.h"
#include "activityview/ActivityChart.h"
#include "activityview/frmActivity.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "password/Password.h"
#include "settings/Settings.h"
#include "support/LoopbackServer.h"
#include "support/UiTesting.h"

#include <wx/dataview.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>

#include <gtk/gtk.h>

#include <ctime>
#include <map>

namespace {

class ActivityTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        one.Serve("/one.html", "<html><head><title>Page One</title></head><body>one</body></html>");
        two.Serve("/two.html", "<html><head><title>Page Two</title></head><body>two</body></html>");
        const Settings settings = Settings::ForCurrentUser();
        settings.SetStartPage(one.Url("/one.html"));
        settings.SetParentalHash(HashPassword("owl"));
        programClock = [this] { return now; };
        window = &TheProgram().Browser();
        window->Show();
        ASSERT_TRUE(CaptionBecomes(window, Caption("Page One")));
    }

    // The child uses the page for the given seconds, the clock moving in ticks.
    void Play(int seconds)
    {
        ASSERT_TRUE(RunUntil([&] { return window->IsActive(); }, 5000)) << "time counts only in the active window";
        for (int done = 0; done < seconds; done += 5) {
            TheProgram().ChildInput();
            now += 5;
            TheProgram().TickTime();
        }
    }

    frmActivity* Opened()
    {
        auto command = [&] { window->ProcessCommand(window->GetMenuBar()->FindMenuItem("File", "Activity")); };
        wxTEST_DIALOG(command(), ExpectPrompt("owl"));
        return TheProgram().ActivityWindow();
    }

    // A column's cells top to bottom, as a screen reader reads them.
    static std::vector<wxString> Column(wxDataViewListCtrl* list, int column)
    {
        AtkObject* table = gtk_widget_get_accessible(list->GtkGetTreeView());
        std::vector<wxString> texts;
        if (!ATK_IS_TABLE(table))
            return texts;
        for (int row = 0; row < atk_table_get_n_rows(ATK_TABLE(table)); ++row) {
            AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), row, column);
            gchar* text = ATK_IS_TEXT(cell) ? atk_text_get_text(ATK_TEXT(cell), 0, -1) : nullptr;
            texts.push_back(wxString::FromUTF8(text ? text : ""));
            g_free(text);
            g_object_unref(cell);
        }
        return texts;
    }

    LoopbackServer one;
    LoopbackServer two{"127.0.0.2"};
    std::int64_t now = std::time(nullptr);
    frmBrowser* window = nullptr;
};

TEST_F(ActivityTest, TheParentSeesTheSitesTheirTimeAndThePagesBehindThePassword)
{
    Play(120);
    window->Browser().Navigate(two.Url("/two.html"));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Page Two")));
    Play(60);
    TheProgram().RecordBlocked("http://127.0.0.3/games");

    auto command = [&] { window->ProcessCommand(window->GetMenuBar()->FindMenuItem("File", "Activity")); };
    wxTEST_DIALOG(command(), ExpectPrompt("cat"));
    EXPECT_EQ(TheProgram().ActivityWindow(), nullptr) << "not without the password";
    frmActivity* activity = Opened();
    ASSERT_NE(activity, nullptr);
    ASSERT_TRUE(activity->IsShown());

    auto* pages = dynamic_cast<wxDataViewListCtrl*>(activity->FindWindow("lvwPages"));
    auto* sites = dynamic_cast<wxDataViewListCtrl*>(activity->FindWindow("lvwSites"));
    EXPECT_EQ(Column(pages, 1), (std::vector<wxString>{"Page Two", "Page One"})) << "newest first";
    EXPECT_EQ(Column(pages, 2), (std::vector<wxString>{two.Url("/two.html"), one.Url("/one.html")}));
    EXPECT_EQ(Column(sites, 0), (std::vector<wxString>{"127.0.0.1", "127.0.0.2"})) << "most time first";
    EXPECT_EQ(Column(sites, 1), (std::vector<wxString>{"2 minutes", "1 minute"}));
    auto* chart = dynamic_cast<ActivityChart*>(activity->GetChildren().front()->GetChildren()[1]);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Bars().size(), size_t(frmActivity::ChartDays));
    EXPECT_EQ(chart->Bars().back().minutes, 3) << "today's bar";

    // A blocked address's site is allowed from the view.
    auto* blocked = dynamic_cast<wxListBox*>(activity->FindWindow("lstBlocked"));
    ASSERT_EQ(blocked->GetCount(), 1u);
    blocked->SetSelection(0);
    for (wxWindow* child : activity->GetChildren().front()->GetChildren())
        if (child->GetLabel() == "Allow its &site")
            ClickButton(child);
    EXPECT_EQ(Settings::ForCurrentUser().Read().AllowedSites(), "127.0.0.3");

    // Another day chosen shows nothing; clearing needs a yes.
    activity->ChooseDay(DaysBefore(activity->ChosenDay(), 1));
    EXPECT_EQ(pages->GetItemCount(), 0);
    activity->ShowToday();
    wxWindow* clear = nullptr;
    for (wxWindow* child : activity->GetChildren().front()->GetChildren())
        if (child->GetLabel() == wxString::FromUTF8("&Clear activity\xE2\x80\xA6"))
            clear = child;
    ASSERT_NE(clear, nullptr);
    wxTEST_DIALOG(ClickButton(clear), ExpectMessage(wxID_NO));
    EXPECT_EQ(pages->GetItemCount(), 2);
    wxTEST_DIALOG(ClickButton(clear), ExpectMessage(wxID_YES));
    EXPECT_EQ(pages->GetItemCount(), 0);
    EXPECT_EQ(sites->GetItemCount(), 0);
}

TEST_F(ActivityTest, EveryVisitOfAFastNavigatingPageGetsItsTitle)
{
    // Each page moves on at once, named in its head, by a script a moment later, or only once the next is on its way.
    constexpr int kPages = 30;
    for (int n = 0; n < kPages; ++n) {
        const std::string next = n + 1 < kPages ? "/chain" + std::to_string(n + 1) + ".html" : "/one.html";
        const std::string title = "Chain " + std::to_string(n);
        const std::string move = "setTimeout(() => location.href = '" + next + "', 0);";
        const std::string script[] = {
            "<title>" + title + "</title><script>" + move + "</script>",
            "<script>setTimeout(() => { document.title = '" + title + "'; " + move + " }, 20);</script>",
            "<script>setTimeout(() => { location.href = '" + next + "'; document.title = '" + title + "'; }, 20);</script>",
        };
        one.Serve("/chain" + std::to_string(n) + ".html", "<html><head>" + script[n % 3] + "</head></html>");
    }
    window->Browser().Navigate(one.Url("/chain0.html"));
    ASSERT_TRUE(RunUntil([&] { return one.Requests("/one.html") >= 2; }));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Page One")));

    std::map<std::string, std::string> titles;
    const wxString today = LocalTimeAt(now).day;
    for (const PageVisit& visit : TheProgram().Activity().VisitsOn(today))
        titles[visit.address.utf8_string()] = visit.title.utf8_string();
    for (int n = 0; n < kPages; ++n) {
        const std::string address = one.Url("/chain" + std::to_string(n) + ".html").utf8_string();
        EXPECT_EQ(titles[address], "Chain " + std::to_string(n)) << address;
    }
}

TEST_F(ActivityTest, KeepingNoDaysRecordsNothing)
{
    frmActivity* activity = Opened();
    ASSERT_NE(activity, nullptr);
    auto* keep = dynamic_cast<wxSpinCtrl*>(activity->FindWindow("spnKeep"));
    EXPECT_EQ(keep->GetValue(), 30);
    keep->SetValue(0);
    wxCommandEvent changed(wxEVT_SPINCTRL, keep->GetId());
    changed.SetEventObject(keep);
    keep->ProcessWindowEvent(changed);
    EXPECT_EQ(Settings::ForCurrentUser().Read().KeepActivityDays(), "0");
    EXPECT_TRUE(TheProgram().Activity().VisitsOn(activity->ChosenDay()).empty()) << "what was kept is gone";

    window->Browser().Navigate(two.Url("/two.html"));
    ASSERT_TRUE(CaptionBecomes(window, Caption("Page Two")));
    EXPECT_TRUE(TheProgram().Activity().VisitsOn(activity->ChosenDay()).empty());
}

} // namespace
