#include "settings/Settings.h"
#include "password/Password.h"
#include "settings/SettingsStore.h"
#include "support/LoopbackServer.h"
#include "Program.h"
#include "support/UiTesting.h"
#include "browser/PasswordGate.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "parents/frmParents.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

namespace {

wxString StoredPassword()
{
    return Settings::ForCurrentUser().Read().ParentalHash();
}

void SavePassword(const wxString& password)
{
    Settings::ForCurrentUser().SetParentalHash(HashPassword(password));
}

bool GateWith(const ExpectPrompt& answer)
{
    bool passed = false;
    wxTEST_DIALOG(passed = PasswordGate(Settings::ForCurrentUser()), answer);
    return passed;
}

class ParentalControlsTest : public UiTest
{
protected:
    // The password window's three fields, in focus order.
    static std::vector<wxTextCtrl*> Fields(frmParents* window)
    {
        std::vector<wxTextCtrl*> fields;
        for (wxWindow* child : window->GetChildren().front()->GetChildren())
            if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                fields.push_back(field);
        return fields;
    }

    static std::vector<wxString> Texts(frmParents* window)
    {
        std::vector<wxString> texts;
        for (wxTextCtrl* field : Fields(window))
            texts.push_back(field->GetValue());
        return texts;
    }

    frmParents* Typed(const wxString& current, const wxString& next, const wxString& again)
    {
        frmParents* window = ShowParents();
        const auto fields = Fields(window);
        fields[0]->SetValue(current);
        fields[1]->SetValue(next);
        fields[2]->SetValue(again);
        return window;
    }

    static wxButton* Button(frmParents* window, const wxString& label)
    {
        for (wxWindow* child : window->GetChildren().front()->GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == label)
                return button;
        return nullptr;
    }

    static void Click(wxButton* button) { ClickButton(button); }

    // The main window on the server's start page, with the parental password set; null if it never loads.
    frmBrowser* StartedWithPassword(LoopbackServer& server, const wxString& password)
    {
        server.Serve("/start.html", "<html><head><title>Start</title></head></html>");
        Settings::ForCurrentUser().SetStartPage(server.Url("/start.html"));
        SavePassword(password);
        frmBrowser* window = &TheProgram().Browser();
        window->Show();
        return RunUntil([&] { return window->GetTitle() == Caption("Start"); }) ? window : nullptr;
    }

    static void Browse(frmBrowser* window)
    {
        window->ProcessCommand(window->GetMenuBar()->FindMenuItem("File", "Browse"));
    }
};

TEST_F(ParentalControlsTest, GateWithNoPasswordSetPassesOnEmptyOkAndOnCancel)
{
    PromptSeen seen;
    EXPECT_TRUE(GateWith(ExpectPrompt("").Seen(&seen)));
    EXPECT_EQ(seen.title, "Parental Controls");
    EXPECT_EQ(seen.message, "Enter your password.");
    EXPECT_EQ(seen.initialText, "");
    EXPECT_TRUE(seen.masked) << "nobody reads the password over the parent's shoulder";

    EXPECT_TRUE(GateWith(CancelPrompt()));
    EXPECT_FALSE(GateWith(ExpectPrompt("guess")));
}

TEST_F(ParentalControlsTest, GateMatchesTheSavedPasswordExactly)
{
    SavePassword("Owl Secret");
    EXPECT_TRUE(GateWith(ExpectPrompt("Owl Secret")));
    EXPECT_TRUE(GateWith(ExpectPrompt("Owl Secret"))) << "asks again every time, and passes again";
    for (const char* wrong : {"owl secret", "OWL SECRET", " Owl Secret", "Owl Secret ", ""})
        EXPECT_FALSE(GateWith(ExpectPrompt(wrong))) << '"' << wrong << '"';
    EXPECT_FALSE(GateWith(CancelPrompt()));
}

TEST_F(ParentalControlsTest, WhileTheSettingsCannotBeReadTheGateAndThePasswordWindowStayClosed)
{
    // A folder in the file's place: unreadable even for root, and not damage.
    std::filesystem::create_directories(SettingsFile());

    MessageSeen seen;
    bool passed = true;
    wxTEST_DIALOG(passed = PasswordGate(Settings::ForCurrentUser()), ExpectMessage(wxID_OK, &seen));
    EXPECT_FALSE(passed) << "no password must not read as no password set";
    EXPECT_NE(seen.message.Find(SettingsFile().string()), wxNOT_FOUND) << seen.message;
    EXPECT_NE(seen.message.Find("stay closed"), wxNOT_FOUND) << seen.message;

    frmParents* window = Typed("", "mine now", "mine now");
    wxTEST_DIALOG(Click(Button(window, "&Save")), ExpectMessage(wxID_OK, &seen));
    EXPECT_NE(seen.message.Find(SettingsFile().string()), wxNOT_FOUND) << seen.message;
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile())) << "nothing written over it";

    std::filesystem::remove(SettingsFile());
    EXPECT_TRUE(GateWith(ExpectPrompt(""))) << "open again once the file can be read";
}

TEST_F(ParentalControlsTest, BrowseAsksForThePasswordThenAnAddress)
{
    LoopbackServer server;
    server.Serve("/chosen.html", "<html><head><title>Chosen</title></head></html>");
    frmBrowser* window = StartedWithPassword(server, "pw");
    ASSERT_NE(window, nullptr);
    auto browse = [&] { Browse(window); };
    auto url = [&] { return window->Browser().Control()->GetCurrentURL(); };

    PromptSeen address;
    wxTEST_DIALOG(browse(), ExpectPrompt("pw"), ExpectPrompt(server.Url("/chosen.html")).Seen(&address));
    EXPECT_EQ(address.title, "Browse");
    EXPECT_EQ(address.message, "Enter the web address you would like to go to.");
    EXPECT_EQ(address.initialText, "http://");
    EXPECT_FALSE(address.masked);
    EXPECT_TRUE(RunUntil([&] { return window->GetTitle() == Caption("Chosen"); }));

    // A wrong password ends the command without another prompt.
    wxTEST_DIALOG(browse(), ExpectPrompt("PW"));
    Pump(300);
    EXPECT_EQ(window->GetTitle(), Caption("Chosen"));

    wxTEST_DIALOG(browse(), ExpectPrompt("pw"), ExpectPrompt("http://"));
    EXPECT_TRUE(RunUntil([&] { return url() != server.Url("/chosen.html"); }))
        << "the unchanged \"http://\" is still navigated to";

    wxTEST_DIALOG(browse(), ExpectPrompt("pw"), CancelPrompt());
    EXPECT_TRUE(RunUntil([&] { return url() == "about:blank"; })) << "a cancelled address goes to the empty page";
}

TEST_F(ParentalControlsTest, BrowseRefusesAnAddressTheBrowserWouldReadAsAnotherSite)
{
    LoopbackServer server;
    frmBrowser* window = StartedWithPassword(server, "pw");
    ASSERT_NE(window, nullptr);
    auto browse = [&] { Browse(window); };

    for (const char* typed : {"http://127.0.0.1\\@127.0.0.2/", "http://name@127.0.0.2/", "http://0x7f.2/"}) {
        SCOPED_TRACE(typed);
        MessageSeen seen;
        wxTEST_DIALOG(browse(), ExpectPrompt("pw"), ExpectPrompt(typed), ExpectMessage(wxID_OK, &seen));
        EXPECT_EQ(seen.title, "Browse");
        EXPECT_TRUE(seen.message.StartsWith(wxString("The address \"") + typed + "\" is not valid: "))
            << seen.message.utf8_string();
        Pump(300);
        EXPECT_EQ(window->Browser().Control()->GetCurrentURL(), server.Url("/start.html")) << "not opened";
    }
}

TEST_F(ParentalControlsTest, FirstSaveStoresAHashThatTheGateAccepts)
{
    frmParents* window = Typed("", "Tree House", "Tree House");
    EXPECT_EQ(window->GetTitle(), "Parental Controls Password Change");
    Click(Button(window, "&Save"));  // no message is expected: none confirms a change

    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(IsPasswordHash(StoredPassword()));
    EXPECT_EQ(ReadSettingsFile().find("Tree House"), std::string::npos) << "never stored in clear";
    EXPECT_TRUE(GateWith(ExpectPrompt("Tree House")));
    EXPECT_FALSE(GateWith(ExpectPrompt("")));

    ShowParents();
    EXPECT_EQ(Texts(window), (std::vector<wxString>{"", "", ""})) << "no password outlives the window";
}

// The window opens without a password (Ctrl+P), so after a refused change a
// child must not find the current password still typed in it.
TEST_F(ParentalControlsTest, WrongCurrentPasswordIsRefusedAndTheEntriesAreCleared)
{
    SavePassword("right");
    const wxString before = StoredPassword();
    frmParents* window = Typed("Right", "new", "other");

    MessageSeen seen;
    wxTEST_DIALOG(Click(Button(window, "&Save")), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.title, "Invalid Password");
    EXPECT_EQ(seen.message, "The original password is invalid");
    EXPECT_TRUE(seen.style & wxOK);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(StoredPassword(), before);

    ShowParents();
    EXPECT_EQ(Texts(window), (std::vector<wxString>{"", "", ""}));

    Typed("right", "new", "other");
    wxTEST_DIALOG(Click(Button(window, "&Save")), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.title, "Invaild Password");
    ShowParents();
    EXPECT_EQ(Texts(window), (std::vector<wxString>{"", "", ""})) << "the right current password is gone too";
}

TEST_F(ParentalControlsTest, ConfirmationDifferingInCaseIsRefused)
{
    SavePassword("right");
    const wxString before = StoredPassword();
    frmParents* window = Typed("right", "Newpass", "newpass");

    MessageSeen seen;
    wxTEST_DIALOG(Click(Button(window, "&Save")), ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(seen.title, "Invaild Password");
    EXPECT_EQ(seen.message, "The new password was not confirmed successfully.  Re-Enter the new password.");
    EXPECT_EQ(StoredPassword(), before);
    EXPECT_FALSE(window->IsShown());
}

TEST_F(ParentalControlsTest, EmptyNewPasswordIsSavedAndThenOpensTheGate)
{
    SavePassword("right");
    frmParents* window = Typed("right", "", "");
    Click(Button(window, "&Save"));

    EXPECT_TRUE(IsPasswordHash(StoredPassword()));
    EXPECT_TRUE(GateWith(ExpectPrompt("")));
    EXPECT_TRUE(GateWith(CancelPrompt()));
}

TEST_F(ParentalControlsTest, HandWrittenPasswordWorksUntilTheNextSaveHashesIt)
{
    WriteSettingsFile("[Settings]\nParental=kitchen\n");
    EXPECT_TRUE(GateWith(ExpectPrompt("kitchen")));

    frmParents* window = Typed("kitchen", "garden", "garden");
    Click(Button(window, "&Save"));
    EXPECT_TRUE(IsPasswordHash(StoredPassword()));
    EXPECT_EQ(ReadSettingsFile().find("garden"), std::string::npos);
    EXPECT_TRUE(GateWith(ExpectPrompt("garden")));
}

TEST_F(ParentalControlsTest, CancelAndTheCloseBoxClearTheFieldsAndHide)
{
    SavePassword("right");
    const wxString before = StoredPassword();

    frmParents* window = Typed("right", "new", "new");
    Click(Button(window, "&Cancel"));
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(StoredPassword(), before);
    ShowParents();
    EXPECT_EQ(Texts(window), (std::vector<wxString>{"", "", ""}));

    Typed("right", "new", "new");
    window->Close();
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(TheProgram().Parents(), window) << "hidden, not discarded";
    ShowParents();
    EXPECT_EQ(Texts(window), (std::vector<wxString>{"", "", ""}));
    EXPECT_EQ(StoredPassword(), before);
}

TEST_F(ParentalControlsTest, EnterSavesAndEscapeDoesNothing)
{
    frmParents* window = Typed("", "abc", "abc");
    const auto fields = Fields(window);
    wxUIActionSimulator sim;
    sim.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(20, 20));
    Pump(200);
    fields[2]->SetFocus();
    Pump(100);

    sim.Char(WXK_ESCAPE);
    Pump(300);
    EXPECT_TRUE(window->IsShown()) << "no button answers Esc";
    EXPECT_EQ(StoredPassword(), "");

    sim.Char(WXK_RETURN);
    EXPECT_TRUE(RunUntil([&] { return !window->IsShown(); })) << "Enter presses Save";
    EXPECT_TRUE(PasswordMatches(StoredPassword(), "abc"));
}

} // namespace
