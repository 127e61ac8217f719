#include "settings/Settings.h"
#include "password/Password.h"
#include "settings/SettingsStore.h"
#include "settings/modSettings.h"
#include "Program.h"
#include "support/UiTesting.h"
#include "browser/frmBrowser.h"
#include "linksettings/frmSettings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace fs = std::filesystem;

namespace {

const std::string kOwl = "GIF89a owl picture";

class SettingsWindowTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        program = Home() / "program";
        pictures = Home() / "pictures";
        fs::create_directories(program);
        fs::create_directories(pictures);
        WriteWholeFile(pictures / "owl.gif", kOwl);
    }

    // The program with its program folder in the scratch home.
    Program& Started() { return TheProgram(program.string()); }

    frmSettings* Shown()
    {
        Started().LoadSettings();
        return ShowLinkSettings();
    }

    template <class T>
    static T* Control(frmSettings* window, const wxString& name)
    {
        return dynamic_cast<T*>(window->FindWindow(name));
    }

    static wxTextCtrl* StartPageField(frmSettings* window) { return Control<wxTextCtrl>(window, "txtDefault"); }

    static void Choose(frmSettings* window, int n)
    {
        Control<wxRadioButton>(window, wxString::Format("Option%d", n))->SetValue(true);
    }

    static void Click(frmSettings* window, const wxString& name) { ClickButton(window->FindWindow(name)); }

    static wxString Saved(const wxString& key) { return ReadSetting("Settings", key, "<missing>"); }

    fs::path program;
    fs::path pictures;
};

TEST_F(SettingsWindowTest, FirstLoadCreatesTheWindowHiddenWithTheStartPageAndNoLinkChosen)
{
    Started().LoadSettings();
    frmSettings* window = (&TheProgram().LinkSettings());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Tovia Skyquill Settings");
    EXPECT_EQ(StartPageField(window)->GetValue(), modSettings::BuiltInStartPage());

    ShowLinkSettings();
    Pump(100);
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(Control<wxRadioButton>(window, wxString::Format("Option%d", n))->GetValue()) << n;
    EXPECT_TRUE(Control<wxRadioButton>(window, "Option5")->GetValue());
    EXPECT_FALSE(Control<wxRadioButton>(window, "Option5")->IsShown());
    EXPECT_EQ(Control<wxButton>(window, "cmdChange")->GetLabel(), "&Change");
    EXPECT_EQ(window->GetDefaultItem(), nullptr) << "Enter presses no button";

    Settings::ForCurrentUser().SetStartPage("");
    Started().LoadSettings();
    EXPECT_EQ(StartPageField(window)->GetValue(), "") << "every load writes the start page back";
}

TEST_F(SettingsWindowTest, SafeSearchIsSavedAsItIsClickedKeepingATypedStartPageAndTheAdministratorCanLockIt)
{
    frmSettings* window = Shown();
    auto* safeSearch = Control<wxCheckBox>(window, "chkSafeSearch");
    ASSERT_NE(safeSearch, nullptr);
    EXPECT_TRUE(safeSearch->GetValue()) << "on from the start";
    EXPECT_TRUE(safeSearch->IsEnabled());
    const auto click = [&] {
        safeSearch->SetValue(!safeSearch->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, safeSearch->GetId());
        event.SetEventObject(safeSearch);
        event.SetInt(safeSearch->GetValue());
        safeSearch->ProcessWindowEvent(event);
    };

    StartPageField(window)->SetValue("http://typed.example/");
    click();
    EXPECT_EQ(Saved("SafeSearch"), "0");
    EXPECT_FALSE(Started().LoadedSettings().SafeSearch) << "the program loaded it at once";
    EXPECT_FALSE(safeSearch->GetValue());
    EXPECT_EQ(StartPageField(window)->GetValue(), "http://typed.example/") << "not saved, and not lost either";
    EXPECT_EQ(Saved("DefaultPage"), "<missing>");
    click();
    EXPECT_EQ(Saved("SafeSearch"), "1");
    EXPECT_TRUE(Started().LoadedSettings().SafeSearch);

    WriteSetting("Settings", "SafeSearch", "0");
    WriteSystemSettingsFile("[Settings]\nSafeSearch=1\n[Locked]\nSafeSearch=1\n");
    Started().LoadSettings();
    EXPECT_TRUE(safeSearch->GetValue()) << "the administrator's value";
    EXPECT_FALSE(safeSearch->IsEnabled());
    EXPECT_EQ(safeSearch->GetToolTipText(), "Set by the administrator");
    click();  // as only a test can, on a greyed box
    EXPECT_NE(ReadSettingsFile().find("SafeSearch=0"), std::string::npos) << "the program writes no locked key";
    EXPECT_TRUE(Started().LoadedSettings().SafeSearch);
    EXPECT_TRUE(safeSearch->GetValue());
}

TEST_F(SettingsWindowTest, ChangeWithNoLinkChosenSavesTheStartPageAndHides)
{
    frmSettings* window = Shown();
    StartPageField(window)->SetValue("http://new-start.example/");
    Click(window, "cmdChange");  // no prompt, no file dialog

    EXPECT_EQ(Saved("DefaultPage"), "http://new-start.example/");
    EXPECT_EQ(Saved("Link1"), "<missing>");
    EXPECT_FALSE(window->IsShown());
    Started().LoadSettings();
    EXPECT_EQ(Started().LoadedSettings().StartPage, "http://new-start.example/");
}

TEST_F(SettingsWindowTest, AnAddressTheBrowserReadsAsAnotherSiteIsNotSavedAndTheParentIsToldWhy)
{
    frmSettings* window = Shown();
    const wxString before = Saved("DefaultPage");
    StartPageField(window)->SetValue("http://good.example\\@evil.example/");
    MessageSeen seen;
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.message, "The start page \"http://good.example\\@evil.example/\" is not valid: the browser reads it "
                            "as http://good.example/@evil.example/, another site than it seems to name.\n"
                            "Nothing was saved.");
    EXPECT_EQ(Saved("DefaultPage"), before);
    EXPECT_TRUE(window->IsShown()) << "left open to put it right";

    Choose(window, 2);
    StartPageField(window)->SetValue("\thttp://fine.example/ ");
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Owls"), ExpectPrompt("http://owls.example@evil.example/"),
                  ExpectFile((pictures / "owl.gif").string()), ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.message.StartsWith("The address of Link2, \"http://owls.example@evil.example/\", is not valid: it "
                                        "holds a name or password before \"@\": the browser would open evil.example."))
        << seen.message.utf8_string();
    EXPECT_EQ(Saved(modSettings::LinkKey(2)), "<missing>");
    EXPECT_EQ(Saved(modSettings::LinkNameKey(2)), "<missing>");
    EXPECT_EQ(Saved("DefaultPage"), before);

    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Owls"), ExpectPrompt(" http://owls.example/\n"),
                  ExpectFile((pictures / "owl.gif").string()));
    EXPECT_EQ(Saved(modSettings::LinkKey(2)), "http://owls.example/") << "saved without what the browser drops";
    EXPECT_EQ(Saved("DefaultPage"), "http://fine.example/");
}

TEST_F(SettingsWindowTest, LinkChangeSavesTitleUrlAndACopiedPictureAndStaysOpen)
{
    frmSettings* window = Shown();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Choose(window, n);
        StartPageField(window)->SetValue(wxString::Format("http://start%d.example/", n));
        WriteWholeFile(pictures / ("owl" + std::to_string(n) + ".gif"), kOwl + std::to_string(n));

        PromptSeen title, url;
        wxString wildcard;
        wxTEST_DIALOG(Click(window, "cmdChange"),
                      ExpectPrompt(wxString::Format("Owl Club %d", n)).Seen(&title),
                      ExpectPrompt(wxString::Format("http://owls%d.example/", n)).Seen(&url),
                      ExpectFile((pictures / ("owl" + std::to_string(n) + ".gif")).string(), wxID_OK, &wildcard));

        EXPECT_EQ(title.message, n == 1 ? "Enter a Title for Link1" : wxString::Format("Choose a Title for Link%d", n));
        EXPECT_EQ(title.title, n == 1 ? "Enter a Title" : "Choose a Title");
        EXPECT_EQ(url.message, wxString::Format("Enter the URL for Link%d", n));
        EXPECT_EQ(url.title, "Enter the URL");
        EXPECT_EQ(title.initialText, "");
        EXPECT_EQ(url.initialText, "");
        EXPECT_EQ(wildcard, "Graphics Interchange Format (*.gif)|*.gif|"
                            "JPEG Interchange Format (*.jpg,*.jpeg)|*.jpg;*.jpeg|"
                            "Bitmap Files (*.bmp)|*.bmp");

        const fs::path copied = program / ("owl" + std::to_string(n) + ".gif");
        EXPECT_EQ(Saved(modSettings::LinkNameKey(n)), wxString::Format("Owl Club %d", n));
        EXPECT_EQ(Saved(modSettings::LinkKey(n)), wxString::Format("http://owls%d.example/", n));
        EXPECT_EQ(Saved(modSettings::IconKey(n)), copied.string());
        EXPECT_EQ(ReadWholeFile(copied), kOwl + std::to_string(n));
        EXPECT_EQ(Saved("DefaultPage"), wxString::Format("http://start%d.example/", n));
        EXPECT_EQ(Started().LoadedSettings().Links[n - 1].Icon, copied.string()) << "loaded again";
        EXPECT_TRUE(window->IsShown());
        EXPECT_TRUE(Control<wxRadioButton>(window, wxString::Format("Option%d", n))->GetValue());
    }
}

TEST_F(SettingsWindowTest, SecondChangeAsksForTheSameLinkAgain)
{
    frmSettings* window = Shown();
    Choose(window, 3);
    const wxString owl = (pictures / "owl.gif").string();
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("first"), ExpectPrompt("http://a.example/"), ExpectFile(owl));

    PromptSeen title;
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("second").Seen(&title), ExpectPrompt("http://b.example/"),
                  ExpectFile(owl));
    EXPECT_EQ(title.message, "Choose a Title for Link3");
    EXPECT_EQ(Saved("LinkName3"), "second");
}

TEST_F(SettingsWindowTest, CancelledUrlOrFileWritesNothingNotEvenTheStartPage)
{
    frmSettings* window = Shown();
    Choose(window, 1);
    StartPageField(window)->SetValue("http://edited.example/");
    const wxString owl = (pictures / "owl.gif").string();

    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Title"), ExpectPrompt("http://x.example/"),
                  ExpectFile(wxString(), wxID_CANCEL));
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Title"), CancelPrompt(), ExpectFile(owl));

    // A file chosen once and then a cancelled dialog chooses nothing either.
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Title"), ExpectPrompt(""), ExpectFile(owl));
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Title"), ExpectPrompt("http://x.example/"),
                  ExpectFile(wxString(), wxID_CANCEL));

    EXPECT_FALSE(fs::exists(SettingsFile()));
    EXPECT_TRUE(fs::is_empty(program));
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(StartPageField(window)->GetValue(), "http://edited.example/");
}

TEST_F(SettingsWindowTest, CancelledTitleSavesAnEmptyTitle)
{
    frmSettings* window = Shown();
    Choose(window, 2);
    wxTEST_DIALOG(Click(window, "cmdChange"), CancelPrompt(), ExpectPrompt("http://x.example/"),
                  ExpectFile((pictures / "owl.gif").string()));
    EXPECT_EQ(Saved("LinkName2"), "");
    EXPECT_EQ(Saved("Link2"), "http://x.example/");
}

TEST_F(SettingsWindowTest, FailedPictureCopyKeepsTitleAndUrlButNoPicture)
{
    frmSettings* window = Shown();
    Choose(window, 2);
    StartPageField(window)->SetValue("http://edited.example/");
    fs::create_directories(pictures / "folder.gif");

    MessageSeen seen;
    wxTEST_DIALOG(Click(window, "cmdChange"), ExpectPrompt("Owls"), ExpectPrompt("http://owls.example/"),
                  ExpectFile((pictures / "folder.gif").string()), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.title, "Tovia Skyquill");
    EXPECT_TRUE(seen.message.Contains((pictures / "folder.gif").string())) << seen.message;
    EXPECT_EQ(Saved("LinkName2"), "Owls");
    EXPECT_EQ(Saved("Link2"), "http://owls.example/");
    EXPECT_EQ(Saved("Icon2"), "<missing>");
    EXPECT_EQ(Saved("DefaultPage"), "<missing>");
    EXPECT_EQ(StartPageField(window)->GetValue(), "http://edited.example/") << "no reload";
}

TEST_F(SettingsWindowTest, DefaultAnsweredNoChangesNothingAndYesResetsEverything)
{
    WriteSettingsFile("[Settings]\nDefaultPage=http://mine.example/\nLinkName1=Mine\nLink1=http://mine.example/\n"
                      "Icon1=/pictures/mine.gif\nLink4=http://four.example/\nParental=kept\n");
    frmSettings* window = Shown();
    Choose(window, 2);
    const std::string before = ReadSettingsFile();

    MessageSeen seen;
    wxTEST_DIALOG(Click(window, "cmdDefault"), ExpectMessage(wxID_NO, &seen));
    EXPECT_EQ(seen.title, "Warning");
    EXPECT_EQ(seen.message, "Are you sure that you want to reset the default links?\n"
                            "Any special settings you have chosen will be lost!");
    EXPECT_TRUE(seen.style & wxYES_NO);
    EXPECT_EQ(ReadSettingsFile(), before);

    wxTEST_DIALOG(Click(window, "cmdDefault"), ExpectMessage(wxID_CANCEL));
    EXPECT_EQ(ReadSettingsFile(), before) << "a closed message is a refusal";

    wxTEST_DIALOG(Click(window, "cmdDefault"), ExpectMessage(wxID_YES));
    for (int n = 1; n <= 4; ++n)
        for (const wxString& key : {modSettings::LinkNameKey(n), modSettings::LinkKey(n), modSettings::IconKey(n)})
            EXPECT_EQ(Saved(key), "") << key;
    EXPECT_EQ(Saved("DefaultPage"), modSettings::ResetStartPage());
    EXPECT_EQ(Saved("Parental"), "kept");
    EXPECT_EQ(StartPageField(window)->GetValue(), modSettings::ResetStartPage());
    EXPECT_EQ(Started().LoadedSettings().Links[0].Link, "");
    EXPECT_TRUE(window->IsShown());
    EXPECT_TRUE(Control<wxRadioButton>(window, "Option2")->GetValue()) << "the selection stays";
}

TEST_F(SettingsWindowTest, EnterOnTheWarningAnswersYes)
{
    frmSettings* window = Shown();
    Pump(200);
    AllowRealDialogs realDialogs;

    // Press Enter once the real message box is up.
    wxTimer press;
    press.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator sim;
        sim.Char(WXK_RETURN);
    });
    press.StartOnce(700);
    Click(window, "cmdDefault");

    EXPECT_EQ(Saved("DefaultPage"), modSettings::ResetStartPage());
    EXPECT_EQ(Saved("Link1"), "");
}

TEST_F(SettingsWindowTest, ExitAndTheCloseBoxHideKeepingEveryField)
{
    frmSettings* window = Shown();
    Choose(window, 4);
    StartPageField(window)->SetValue("http://unsaved.example/");

    Click(window, "cmdExit");
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(fs::exists(SettingsFile())) << "Exit saves nothing";
    ShowLinkSettings();
    EXPECT_EQ(StartPageField(window)->GetValue(), "http://unsaved.example/");

    window->Close();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ((&TheProgram().LinkSettings()), window);
    ShowLinkSettings();
    EXPECT_TRUE(Control<wxRadioButton>(window, "Option4")->GetValue());
    EXPECT_EQ(StartPageField(window)->GetValue(), "http://unsaved.example/");
}

TEST_F(SettingsWindowTest, SettingsCommandShowsTheWindowOnlyBehindThePassword)
{
    Settings::ForCurrentUser().SetStartPage("");
    Settings::ForCurrentUser().SetParentalHash(HashPassword("Owl"));
    auto* browser = &TheProgram().Browser();
    browser->Show();
    ASSERT_NE((&TheProgram().LinkSettings()), nullptr) << "created hidden at start-up";
    auto settings = [&] { browser->ProcessCommand(browser->GetMenuBar()->FindMenuItem("File", "Settings")); };

    wxTEST_DIALOG(settings(), ExpectPrompt("owl"));
    EXPECT_FALSE((&TheProgram().LinkSettings())->IsShown());

    wxTEST_DIALOG(settings(), ExpectPrompt("Owl"));
    EXPECT_TRUE((&TheProgram().LinkSettings())->IsShown());
    EXPECT_EQ(StartPageField((&TheProgram().LinkSettings()))->GetValue(), "");
}

} // namespace
