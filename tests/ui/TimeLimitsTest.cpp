// The time limits end to end, on a clock the test moves: the note before
// the end, the time's-up page, a quick link that opens nothing, and the
// parent giving more time.
#include "Program.h"
#include "dialogs/Dialogs.h"
#include "browser/TimeNote.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "password/Password.h"
#include "settings/Settings.h"
#include "support/LocalTimes.h"
#include "support/LoopbackServer.h"
#include "support/UiTesting.h"
#include "timelimits/frmTimeLimits.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "support/QuietVideo.h"

#include <gdk/gdkx.h>
#include <glib.h>

#include <ctime>
#include <filesystem>

namespace {

class TimeLimitsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        server.Serve("/start.html", "<html><head><title>Start</title></head><body style='height:600px'>"
                                    "<a id='next' href='/next.html' style='display:block;height:60px'>next</a>"
                                    "</body></html>");
        server.Serve("/next.html", "<html><head><title>Next</title></head><body>next</body></html>");
        server.Serve("/linked.html", "<html><head><title>Linked</title></head><body>linked</body></html>");
        const Settings settings = Settings::ForCurrentUser();
        settings.SetStartPage(server.Url("/start.html"));
        settings.SetLink(1, server.Url("/linked.html"));
        settings.SetLinkName(1, "Linked");
        settings.SetParentalHash(HashPassword("owl"));
        programClock = [this] { return now; };
    }

    frmBrowser& Started()
    {
        window = &TheProgram().Browser();
        window->Show();
        return *window;
    }

    ::testing::AssertionResult CaptionBecomes(const wxString& caption, int timeoutMs = 15000)
    {
        return ::CaptionBecomes(window, caption, timeoutMs);
    }

    // The child uses the page for the given seconds, the clock moving in ticks.
    void Play(int seconds)
    {
        for (int done = 0; done < seconds; done += 10) {
            TheProgram().ChildInput();
            now += 10;
            TheProgram().TickTime();
        }
    }

    // Ticks, the clock moving on by one tick each time, until a tick counts
    // (or counts nothing) as expected.
    bool TicksCount(bool counting)
    {
        for (int tries = 0; tries < 60; ++tries) {
            const std::int64_t before = TheProgram().UsageToday().seconds;
            now += TimeTick.count();
            TheProgram().TickTime();
            if ((TheProgram().UsageToday().seconds > before) == counting)
                return true;
            Pump(250);
        }
        return false;
    }

    // Takes the keyboard focus from every window, as another program's window
    // in front would.
    static bool NoWindowActive()
    {
        Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        XSetInputFocus(display, None, RevertToNone, CurrentTime);
        XFlush(display);
        return RunUntil([] { return !Program::AnyWindowActive(); }, 5000);
    }

    // Whether the next ticks count nothing, whatever the page says meanwhile.
    bool NextTicksCountNothing()
    {
        const std::int64_t before = TheProgram().UsageToday().seconds;
        for (int tick = 0; tick < 3; ++tick) {
            now += TimeTick.count();
            TheProgram().TickTime();
            Pump(250);
        }
        return TheProgram().UsageToday().seconds == before;
    }

    wxString Note() const
    {
        const TimeNote& note = window->Note();
        return note.IsShown() ? dynamic_cast<wxStaticText*>(note.GetChildren().front())->GetLabel() : wxString();
    }

    LoopbackServer server;
    std::int64_t now = SundayAt(10, 0);
    frmBrowser* window = nullptr;
};

TEST_F(TimeLimitsTest, AOneMinuteAllowanceWarnsEndsAndComesBackWithMoreTime)
{
    Settings::ForCurrentUser().SetDailyMinutes("1");
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    EXPECT_EQ(Note(), "1 minute left to play") << "a note in the window, not a dialog";
    ClickPageElement(window->Browser().Control(), "next");
    ASSERT_TRUE(CaptionBecomes(Caption("Next")));
    ASSERT_TRUE(RunUntil([&] { return window->IsActive(); }, 5000)) << "time counts only in the active window";

    Play(50);
    EXPECT_FALSE(window->ClosedForTime());
    Play(20);
    ASSERT_TRUE(window->ClosedForTime());
    ASSERT_TRUE(CaptionBecomes(Caption("Time's up")));

    // Neither a quick link nor the help page opens anything now.
    const int before = server.Requests("/linked.html");
    window->NavigateToQuickLink(1);
    window->mnuHelp_Click();
    WatchThatNothingHappens();
    EXPECT_EQ(server.Requests("/linked.html"), before);
    EXPECT_TRUE(CaptionBecomes(Caption("Time's up"), 100));

    // A wrong password gives nothing; the right one gives a quarter of an hour.
    wxWebView* view = window->Browser().Control();
    wxTEST_DIALOG(AwaitDialog([&] { ClickPageElement(view, "ask"); }), ExpectPrompt("cat"));
    EXPECT_TRUE(window->ClosedForTime());
    wxTEST_DIALOG(AwaitDialog([&] { ClickPageElement(view, "ask"); }), ExpectPrompt("owl"), ExpectChoice(0));
    ASSERT_FALSE(window->ClosedForTime());
    EXPECT_TRUE(CaptionBecomes(Caption("Next"))) << "the page the child was on comes back";

    // The day's use and the time given survive a restart.
    const DayUsage used = TheProgram().UsageToday();
    EXPECT_GE(used.seconds, 60);
    EXPECT_EQ(used.extraMinutes, 15);
    window->Destroy();
    Pump(100);
    RestartProgram();
    Started();
    EXPECT_EQ(TheProgram().UsageToday(), used);
    EXPECT_FALSE(window->ClosedForTime());
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
}

TEST_F(TimeLimitsTest, BedtimeClosesBrowsingUntilTheParentEndsTheLimitsForToday)
{
    Settings::ForCurrentUser().SetBedtime("19:30-07:00");
    now = SundayAt(20, 15);
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Bedtime"), Program::TimeTickMs - 1000)) << "at once, not at the first tick";
    wxString text;
    ASSERT_TRUE(window->Browser().Control()->RunScript("document.body.innerText", &text));
    EXPECT_TRUE(text.Contains("tomorrow at 07:00")) << text.utf8_string();

    wxTEST_DIALOG(AwaitDialog([&] { ClickPageElement(window->Browser().Control(), "ask"); }), ExpectPrompt("owl"),
                  ExpectChoice(int(MoreTime::NoLimitToday)));
    ASSERT_TRUE(CaptionBecomes(Caption("Start"))) << "nothing was shown before: the start page";
    now = SundayAt(23, 59);
    TheProgram().TickTime();
    EXPECT_FALSE(window->ClosedForTime());
    now = SundayAt(23, 59) + 120;  // past midnight, still bedtime
    TheProgram().TickTime();
    EXPECT_TRUE(window->ClosedForTime()) << "the limits were ended for one day only";
}

TEST_F(TimeLimitsTest, LimitsInForceStayWhileTheSettingsCannotBeRead)
{
    Settings::ForCurrentUser().SetDailyMinutes("0");
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Time's up")));
    // A folder in the file's place: unreadable even for root.
    std::filesystem::rename(SettingsFile(), SettingsFile().string() + ".moved");
    std::filesystem::create_directories(SettingsFile());
    TheProgram().LoadSettings();
    TheProgram().TickTime();
    EXPECT_TRUE(window->ClosedForTime()) << "an unreadable file lifts no limit";
}

TEST_F(TimeLimitsTest, TheParentSetsTheLimitsInTheTimeLimitsWindowBehindThePassword)
{
    Settings::ForCurrentUser().SetBedtime("25:99-07:00");
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    auto command = [&] { window->ProcessCommand(window->GetMenuBar()->FindMenuItem("File", "Time Limits")); };
    wxTEST_DIALOG(command(), ExpectPrompt("cat"));
    EXPECT_EQ(TheProgram().TimeLimitsWindow(), nullptr) << "not without the password";
    wxTEST_DIALOG(command(), ExpectPrompt("owl"));
    frmTimeLimits* limits = TheProgram().TimeLimitsWindow();
    ASSERT_NE(limits, nullptr);
    ASSERT_TRUE(limits->IsShown());

    const auto control = [&](const char* name) { return limits->FindWindow(name); };
    EXPECT_TRUE(control("lblProblem")->GetLabel().Contains("25:99-07:00")) << "garbage is shown as not valid";
    EXPECT_EQ(control("lblToday")->GetLabel(), "Used today: 0 minutes. No limit today.");

    // Each day of the week, with a day left empty: not saved.
    dynamic_cast<wxRadioButton*>(control("optEachDay"))->SetValue(true);
    for (int day = 0; day < 6; ++day)
        dynamic_cast<wxTextCtrl*>(control(wxString::Format("txtDay%d", day).c_str()))->SetValue("30");
    dynamic_cast<wxTextCtrl*>(control("txtBedtimeFrom"))->SetValue("20:00");
    MessageSeen seen;
    wxTEST_DIALOG(ClickButton(limits->FindWindow(wxID_SAVE)), ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.message.Contains("whole numbers"));
    EXPECT_EQ(Settings::ForCurrentUser().Read().DailyMinutes(), "");

    dynamic_cast<wxTextCtrl*>(control("txtDay6"))->SetValue("90");
    ClickButton(limits->FindWindow(wxID_SAVE));
    EXPECT_EQ(Settings::ForCurrentUser().Read().DailyMinutes(), "30 30 30 30 30 30 90");
    EXPECT_EQ(Settings::ForCurrentUser().Read().Bedtime(), "20:00-07:00");
    EXPECT_FALSE(control("lblProblem")->IsShown());
    EXPECT_EQ(control("lblToday")->GetLabel(), "Used today: 0 minutes. Left today: 90 minutes.") << "Sunday's value";

    // A saved limit holds at once; more time from the window opens browsing again.
    dynamic_cast<wxRadioButton*>(control("optEveryDay"))->SetValue(true);
    dynamic_cast<wxTextCtrl*>(control("txtEveryDay"))->SetValue("0");
    ClickButton(limits->FindWindow(wxID_SAVE));
    EXPECT_TRUE(window->ClosedForTime());
    EXPECT_EQ(control("lblToday")->GetLabel(), "Used today: 0 minutes. Today's time is used up.");
    for (wxWindow* child : limits->GetChildren().front()->GetChildren())
        if (child->GetLabel() == "15 more minutes today")
            ClickButton(child);
    EXPECT_FALSE(window->ClosedForTime());
    EXPECT_EQ(control("lblToday")->GetLabel(), "Used today: 0 minutes. Left today: 15 minutes.");
}

TEST_F(TimeLimitsTest, WhatTheAdministratorLocksIsShownButCannotBeChanged)
{
    Settings::ForCurrentUser().SetDailyMinutes("600");
    WriteSystemSettingsFile("[Settings]\nDailyMinutes=0\n[Locked]\nDailyMinutes=1\n");
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Time's up"))) << "the administrator's limit holds over the user's file";

    TheProgram().ShowTimeLimits();
    frmTimeLimits* limits = TheProgram().TimeLimitsWindow();
    ASSERT_NE(limits, nullptr);
    for (const char* name : {"optNoLimit", "optEveryDay", "txtEveryDay", "txtDay0"}) {
        EXPECT_FALSE(limits->FindWindow(name)->IsEnabled()) << name;
        EXPECT_EQ(limits->FindWindow(name)->GetToolTipText(), "Set by the administrator") << name;
    }
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(limits->FindWindow("txtEveryDay"))->GetValue(), "0");
    EXPECT_TRUE(limits->FindWindow("chkBedtime")->IsEnabled()) << "the bedtime is the parent's to set";
    EXPECT_FALSE(limits->FindWindow("txtBedtimeFrom")->IsEnabled()) << "no bedtime is chosen yet";
    EXPECT_EQ(limits->FindWindow("txtBedtimeFrom")->GetToolTipText(), "") << "which is not the administrator's doing";

    // No way around the lock: neither the time's-up page nor this window gives more time.
    const wxArrayString moreTexts = MoreTimeTexts();
    for (wxWindow* child : limits->GetChildren().front()->GetChildren()) {
        if (moreTexts.Index(child->GetLabel()) == wxNOT_FOUND)
            continue;
        EXPECT_FALSE(child->IsEnabled()) << child->GetLabel();
        EXPECT_EQ(child->GetToolTipText(), "Set by the administrator") << child->GetLabel();
    }
    ChoiceSeen seen;
    wxTEST_DIALOG(AwaitDialog([&] { ClickPageElement(window->Browser().Control(), "ask"); }), ExpectPrompt("owl"),
                  ExpectChoice(int(MoreTime::NoLimitToday), &seen));
    EXPECT_EQ(seen.enabled, std::vector<bool>(4, false));
    EXPECT_EQ(seen.toolTips, std::vector<wxString>(4, "Set by the administrator"));
    TheProgram().GiveMoreTime(MoreTime::Minutes60);
    TheProgram().TickTime();
    EXPECT_TRUE(window->ClosedForTime());
    EXPECT_EQ(TheProgram().UsageToday().extraMinutes, 0);
    EXPECT_FALSE(TheProgram().UsageToday().noLimit);

    dynamic_cast<wxCheckBox*>(limits->FindWindow("chkBedtime"))->SetValue(true);
    dynamic_cast<wxTextCtrl*>(limits->FindWindow("txtBedtimeFrom"))->SetValue("20:00");
    dynamic_cast<wxTextCtrl*>(limits->FindWindow("txtBedtimeTo"))->SetValue("07:00");
    ClickButton(limits->FindWindow(wxID_SAVE));
    EXPECT_EQ(Settings::ForCurrentUser().Read().Bedtime(), "20:00-07:00");
    for (const wxString& message : reported)
        ADD_FAILURE() << "the locked value is not even tried, yet: " << message.utf8_string();
}

// Every saved form opens as saved, and Save with nothing changed leaves the file as it was.
TEST_F(TimeLimitsTest, TheWindowShowsEachSavedFormAndSavingItUnchangedWritesNothing)
{
    const struct {
        const char* saved;
        const char* system;  // the administrator's file, or nullptr
        const char* choice;
    } cases[] = {
        {"", nullptr, "optNoLimit"},
        {"DailyMinutes=30\n", nullptr, "optEveryDay"},
        {"DailyMinutes= 45 \n", nullptr, "optEveryDay"},
        {"DailyMinutes=30 30 30 30 30 60 60\n", nullptr, "optEachDay"},
        {"DailyMinutes=30  30 30 30 30 60\t60\n", nullptr, "optEachDay"},
        {"DailyMinutes=lots\n", nullptr, "optEveryDay"},
        {"DailyMinutes=10 20\n", nullptr, "optEveryDay"},
        {"DailyMinutes=\n", "[Settings]\nDailyMinutes=20\n[Locked]\nDailyMinutes=1\n", "optEveryDay"},
        {"Bedtime=19:30-07:00\n", nullptr, "optNoLimit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        WriteSettingsFile(std::string("[Settings]\n") + c.saved);
        WriteSystemSettingsFile(c.system ? c.system : "");
        const std::string before = ReadSettingsFile();
        RestartProgram();
        Started();
        TheProgram().ShowTimeLimits();
        frmTimeLimits* limits = TheProgram().TimeLimitsWindow();
        ASSERT_NE(limits, nullptr);
        for (const char* choice : {"optNoLimit", "optEveryDay", "optEachDay"})
            EXPECT_EQ(dynamic_cast<wxRadioButton*>(limits->FindWindow(choice))->GetValue(),
                      wxString(choice) == c.choice)
                << choice;
        const bool invalid = limits->FindWindow("lblProblem")->IsShown();
        wxTEST_DIALOG(ClickButton(limits->FindWindow(wxID_SAVE)),
                      ExpectMessage(wxID_OK).Optional());
        EXPECT_EQ(ReadSettingsFile(), before) << (invalid ? "refused as not valid" : "saved as it was");
        window->Destroy();
        Pump(100);
    }
}

// A prompt left open must not stop the clock while the page plays on.
TEST_F(TimeLimitsTest, TimeCountsWhileAPromptOfTheProgramIsActive)
{
    Settings::ForCurrentUser().SetDailyMinutes("1");
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Start")));
    AllowRealDialogs realDialogs;
    bool counted = false;
    wxTheApp->CallAfter([&] {
        auto* prompt = dynamic_cast<wxDialog*>(wxTopLevelWindows.GetLast()->GetData());
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(Activate(prompt));
        EXPECT_FALSE(window->IsActive());
        Play(70);
        counted = window->ClosedForTime();
        prompt->EndModal(wxID_CANCEL);
    });
    ShowPrompt("Password", "Tovia Skyquill", wxString(), PromptEcho::Masked, window);
    EXPECT_TRUE(counted) << "used: " << TheProgram().UsageToday().seconds;
}

// A silent video keeps the time counting with no window of the program active;
// the page tells when it starts, and when it stops, whichever way it stops.
TEST_F(TimeLimitsTest, ASilentVideoCountsWhileItPlays)
{
    server.Serve("/quiet.webm", QuietVideo(), "video/webm");
    server.Serve("/video.html", "<html><head><title>Video</title></head><body><video id='v' src='/quiet.webm' muted "
                                "autoplay onplaying=\"document.title='Playing'\"></video></body></html>");
    Settings::ForCurrentUser().SetStartPage(server.Url("/next.html"));
    Started();
    ASSERT_TRUE(CaptionBecomes("Next - Pipwander"));
    ASSERT_TRUE(NoWindowActive());
    TheProgram().TickTime();
    EXPECT_TRUE(NextTicksCountNothing()) << "a still page counts nothing";

    const struct
    {
        const char* name;
        const char* stop;  // a script of the page, or nullptr: the child goes to another page
    } cases[] = {
        {"paused by the page", "document.getElementById('v').pause()"},
        {"taken out of the page", "document.getElementById('v').remove()"},
        {"left for another page", nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        window->Browser().Navigate(server.Url("/video.html"));
        ASSERT_TRUE(CaptionBecomes("Playing - Pipwander"));
        EXPECT_TRUE(TicksCount(true)) << "it counts while the video plays";
        if (test.stop)
            window->Browser().Control()->RunScript(test.stop);
        else
            window->Browser().Navigate(server.Url("/next.html"));
        EXPECT_TRUE(TicksCount(false)) << "it stops counting";
        EXPECT_TRUE(NextTicksCountNothing());
        window->Browser().Navigate(server.Url("/next.html"));
        ASSERT_TRUE(CaptionBecomes("Next - Pipwander"));
    }
}

// "For today" means until midnight, also in a program that runs on through it.
TEST_F(TimeLimitsTest, TodaysSiteGrantEndsAtMidnightInARunningProgram)
{
    Settings::ForCurrentUser().SetOnlyAllowedSites(true);
    now = SundayAt(23, 58);
    Started();
    const wxString site = "http://treehouse.test/games.html";
    ASSERT_FALSE(TheProgram().Limits()->parentRules.Allows(site));
    ASSERT_TRUE(TheProgram().AllowBlocked(site, GrownUpChoice::AllowSiteToday));
    EXPECT_TRUE(TheProgram().Limits()->parentRules.Allows(site));
    now = SundayAt(23, 58) + 180;
    TheProgram().TickTime();
    EXPECT_FALSE(TheProgram().Limits()->parentRules.Allows(site));
}

// A usage file made unreadable would give a fresh day at every start.
TEST_F(TimeLimitsTest, ADayWhoseTimeCannotBeKeptIsClosedWithANoteForTheParent)
{
    Settings::ForCurrentUser().SetDailyMinutes("30");
    std::filesystem::create_directories(ConfigHome() / "Tovia Skyquill" / "usage.ini");
    Started();
    ASSERT_TRUE(CaptionBecomes(Caption("Time's up")));
    EXPECT_EQ(Note(), "Today's time cannot be kept: see Time Limits") << "a note, not a dialog";
    EXPECT_TRUE(reported.empty());
    TheProgram().ShowTimeLimits();
    const wxString today = TheProgram().TimeLimitsWindow()->FindWindow("lblToday")->GetLabel();
    EXPECT_TRUE(today.Contains("cannot be read")) << today;
    TheProgram().GiveMoreTime(MoreTime::Minutes15);
    EXPECT_FALSE(window->ClosedForTime());
}

} // namespace
