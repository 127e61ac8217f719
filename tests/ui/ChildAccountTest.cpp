#include "Program.h"
#include "parents/ChildAccountSetup.h"
#include "parents/frmParents.h"
#include "session/ChildAccount.h"
#include "support/UiTesting.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Typed
{
    const char* account;
    bool makeNew;
    const char* password;
    const char* again;
};

void Fill(ChildAccountDialog* dialog, const Typed& typed)
{
    dialog->AccountField()->SetValue(typed.account);
    dialog->MakeNewBox()->SetValue(typed.makeNew);
    dialog->PasswordField()->SetValue(typed.password);
    dialog->PasswordAgainField()->SetValue(typed.again);
}

// Fills the dialog as a parent would and presses OK, or cancels it.
class ExpectChildAccount : public wxExpectModalBase<ChildAccountDialog, ExpectChildAccount>
{
public:
    explicit ExpectChildAccount(const Typed& typed, int button = wxID_OK) : m_typed(typed), m_button(button) {}

protected:
    int OnInvoked(ChildAccountDialog* dialog) const override
    {
        Fill(dialog, m_typed);
        return m_button;
    }

private:
    Typed m_typed;
    int m_button;
};

class ChildAccountTest : public UiTest
{
protected:
    // A stand-in for pkexec that writes down its arguments and what it read,
    // says something on both outputs, and ends with status.
    fs::path FakePkexec(int status, const std::string& complaint = {}) const
    {
        const fs::path script = Home() / "pkexec";
        WriteWholeFile(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + Arguments().string() +
                                   "'\ncat > '" + Input().string() + "'\necho 'Made the account kid.'\n" +
                                   (complaint.empty() ? "" : "echo '" + complaint + "' >&2\n") + "exit " +
                                   std::to_string(status) + "\n");
        chmod(script.c_str(), 0700);
        return script;
    }
    fs::path Arguments() const { return Home() / "pkexec-arguments"; }
    fs::path Input() const { return Home() / "pkexec-input"; }

    // Runs the set-up as the Parental Controls button does, to the message at its end.
    MessageSeen SetUp(const Typed& typed, const fs::path& pkexec)
    {
        MessageSeen seen;
        wxTEST_DIALOG((SetUpChildAccount(nullptr, pkexec.string()), RunUntil([&] { return !seen.message.empty(); })),
                      ExpectChildAccount(typed), ExpectMessage(wxID_OK, &seen));
        return seen;
    }
};

TEST_F(ChildAccountTest, OkTakesOnlyAnAccountNameThatCanBeUsedAndTwoPasswordsThatMatch)
{
    const struct {
        Typed typed;
        const char* problem;  // empty: accepted
        const char* password;
    } cases[] = {
        {{"sam", false, "", ""}, "", ""},
        {{" sam ", false, "", ""}, "", ""},
        {{"sam", false, "typed", "by mistake"}, "", ""},  // an existing account's password stays
        {{"kid", true, "", ""}, "", ""},                  // logs in without one
        {{"kid", true, "s3cret", "s3cret"}, "", "s3cret"},
        {{"kid", true, "s3cret", "s3cret!"}, "the two passwords are not the same", ""},
        {{"", false, "", ""}, "no account name was given", ""},
        {{"Sam", false, "", ""}, "lower-case", ""},
        {{"sam;rm", false, "", ""}, "holds only", ""},
    };
    for (const auto& c : cases) {
        auto* dialog = new ChildAccountDialog(nullptr);
        Fill(dialog, c.typed);
        dialog->Show();  // OK hides it when it takes what was typed
        MessageSeen seen;
        if (*c.problem == '\0') {
            ClickButton(dialog->FindWindow(wxID_OK));
            EXPECT_FALSE(dialog->IsShown()) << c.typed.account;
            EXPECT_EQ(dialog->Account(), wxString(c.typed.account).Strip(wxString::both));
            EXPECT_EQ(dialog->Password(), c.password) << c.typed.account;
        } else {
            wxTEST_DIALOG(ClickButton(dialog->FindWindow(wxID_OK)), ExpectMessage(wxID_OK, &seen));
            EXPECT_TRUE(dialog->IsShown()) << c.typed.account;
            EXPECT_TRUE(seen.message.Contains(c.problem)) << seen.message;
        }
        dialog->Destroy();
    }
}

TEST_F(ChildAccountTest, TheSetUpRunsThroughPkexecWithThePasswordOnStandardInput)
{
    const MessageSeen seen = SetUp({"kid", true, "s3cret", "s3cret"}, FakePkexec(0));
    EXPECT_EQ(ReadWholeFile(Arguments()), (ChildSetupPath() + "\nkid\n--create\n--password-stdin\n").utf8_string());
    EXPECT_EQ(ReadWholeFile(Input()), "s3cret\n");
    EXPECT_TRUE(seen.message.Contains("kid is now a child's account")) << seen.message;
    EXPECT_TRUE(seen.message.Contains("Made the account kid.")) << seen.message;
    EXPECT_FALSE(seen.message.Contains("s3cret"));

    SetUp({"sam", false, "", ""}, FakePkexec(0));
    EXPECT_EQ(ReadWholeFile(Arguments()), (ChildSetupPath() + "\nsam\n").utf8_string());
    EXPECT_EQ(ReadWholeFile(Input()), "");
}

TEST_F(ChildAccountTest, ARefusalOrAFailureIsShownToTheParent)
{
    const struct {
        int status;
        const char* complaint;
        const char* says;
    } cases[] = {
        {126, "", "administrator rights were not given"},  // the parent cancelled
        {127, "", "administrator rights were not given"},  // not allowed, or no password agent
        {1, "tovia-skyquill-child-setup: sam is your own account", "sam is your own account"},
    };
    for (const auto& c : cases) {
        const MessageSeen seen = SetUp({"sam", false, "", ""}, FakePkexec(c.status, c.complaint));
        EXPECT_TRUE(seen.message.Contains(c.says)) << c.status << ": " << seen.message;
        EXPECT_FALSE(seen.message.Contains("is now a child's account")) << c.status;
    }
}

TEST_F(ChildAccountTest, WithoutPkexecTheParentIsToldTheCommandToRun)
{
    MessageSeen seen;
    wxTEST_DIALOG(SetUpChildAccount(nullptr, (Home() / "no-pkexec-here").string()),
                  ExpectChildAccount({"sam", false, "", ""}), ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.message.Contains(ChildSetupPath() + " sam")) << seen.message;
}

TEST_F(ChildAccountTest, TheParentalControlsWindowHasTheButton)
{
    frmParents* window = ShowParents();
    wxButton* button = nullptr;
    for (wxWindow* child : window->GetChildren().front()->GetChildren())
        if (auto* each = dynamic_cast<wxButton*>(child); each && each->GetLabel() == "Set Up a Child's &Account...")
            button = each;
    ASSERT_NE(button, nullptr);
    wxTEST_DIALOG(ClickButton(button), ExpectChildAccount({"", false, "", ""}, wxID_CANCEL));
}

} // namespace
