#include "support/UiTesting.h"
#include "dialogs/Dialogs.h"

namespace {

TEST(DialogsTest, PromptReturnsTheTextOnOkAndNothingOnCancel)
{
    PromptSeen seen;
    wxString answer;
    wxTEST_DIALOG(answer = ShowPrompt("Enter the URL for Link1", "Enter the URL", "http://"),
                  ExpectPrompt("http://owls.example/").Seen(&seen));
    EXPECT_EQ(answer, "http://owls.example/");
    EXPECT_EQ(seen.title, "Enter the URL");
    EXPECT_EQ(seen.message, "Enter the URL for Link1");
    EXPECT_EQ(seen.initialText, "http://");
    EXPECT_FALSE(seen.masked) << "prompts show what is typed unless asked not to";

    wxTEST_DIALOG(answer = ShowPrompt("p", "t"), ExpectPrompt(""));
    EXPECT_EQ(answer, "") << "OK on an empty field";

    wxTEST_DIALOG(answer = ShowPrompt("p", "t", "typed"), ExpectPrompt("typed too", wxID_CANCEL));
    EXPECT_EQ(answer, "") << "Cancel discards what was typed";
}

TEST(DialogsTest, MaskedPromptHidesWhatIsTyped)
{
    PromptSeen seen;
    wxString answer;
    wxTEST_DIALOG(answer = ShowPrompt("Enter your password.", "Parental Controls", "", PromptEcho::Masked),
                  ExpectPrompt(" Secret ").Seen(&seen));
    EXPECT_TRUE(seen.masked);
    EXPECT_EQ(answer, " Secret ") << "no trimming";
}

TEST(DialogsTest, MessageBoxButtonsDefaultsAndLineBreaks)
{
    MessageSeen seen;
    int answer = 0;
    wxTEST_DIALOG(answer = ShowMessage("First line\r\nSecond line", MessageButtons::YesNo, "Warning"),
                  ExpectMessage(wxID_YES, &seen));
    EXPECT_EQ(answer, wxID_YES);
    EXPECT_EQ(seen.title, "Warning");
    EXPECT_EQ(seen.message, "First line\nSecond line");
    EXPECT_TRUE(seen.style & wxYES_NO);
    EXPECT_FALSE(seen.style & wxNO_DEFAULT) << "Yes is the default button";
    EXPECT_TRUE(seen.style & wxICON_NONE);

    wxTEST_DIALOG(answer = ShowMessage("Refused", MessageButtons::OK, "Invalid Password"),
                  ExpectMessage(wxID_OK, &seen));
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_TRUE(seen.style & wxOK);
    EXPECT_FALSE(seen.style & wxYES_NO);
}

} // namespace
