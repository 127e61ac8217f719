#pragma once

// Helpers for tests that drive real windows: running the event loop until
// something happens, a scratch home folder for each test, and expectations
// that answer the program's modal dialogs.

#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include "dialogs/Dialogs.h"

#include <wx/radiobox.h>
#include <wx/tooltip.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/string.h>
#include <wx/textdlg.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// A failed dialog expectation fails the test instead of raising a wx assert,
// whose modal window would hang a run without anyone to close it; an
// unexpected dialog is cancelled rather than shown.
class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

class GTestModalHook : public wxTestingModalHook
{
public:
    using wxTestingModalHook::wxTestingModalHook;

    // How many modal dialogs have come up since the tests started.
    static inline int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        ++shown;
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_str().data(); }
};

// What a prompt showed when it was answered.
struct PromptSeen
{
    wxString title;
    wxString message;
    wxString initialText;
    bool masked = false;
};

// Answers a ShowPrompt with the given text and button.
class ExpectPrompt : public wxExpectModalBase<wxTextEntryDialog, ExpectPrompt>
{
public:
    explicit ExpectPrompt(const wxString& answer, int button = wxID_OK, PromptSeen* seen = nullptr)
        : m_answer(answer), m_button(button), m_seen(seen) {}

    // Also records what the prompt showed.
    ExpectPrompt Seen(PromptSeen* seen) const { return ExpectPrompt(m_answer, m_button, seen); }

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override;

private:
    wxString m_answer;
    int m_button;
    PromptSeen* m_seen;
};

inline ExpectPrompt CancelPrompt(PromptSeen* seen = nullptr)
{
    return ExpectPrompt(wxString(), wxID_CANCEL, seen);
}

struct MessageSeen
{
    wxString title;
    wxString message;
    long style = 0;
};

// Answers a ShowMessage with the given button.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    explicit ExpectMessage(int button, MessageSeen* seen = nullptr) : m_button(button), m_seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;

private:
    int m_button;
    MessageSeen* m_seen;
};

// Runs the event loop until the condition holds or the time is up.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// Runs the event loop for a while.
void Pump(int milliseconds);

// Does what opens a modal dialog later (a click in a page, say), then runs the
// event loop until it has come up; those it opens in turn come with it.
void AwaitDialog(const std::function<void()>& action);

// How long a test watches for something that must not happen (a load, a
// window, a download, a request) before it checks that it did not; where a
// test waits for something that does happen, it uses RunUntil instead.
inline constexpr int NothingHappensMs = 1000;
inline void WatchThatNothingHappens() { Pump(NothingHappensMs); }

class wxTopLevelWindow;
class wxWebView;

// The main window's caption for a page of this title: the one place the tests
// spell the suffix the program adds.
wxString Caption(const wxString& pageTitle);

// Whether the window's caption becomes the text within the time; says what it is otherwise.
::testing::AssertionResult CaptionBecomes(const wxTopLevelWindow* window, const wxString& caption, int timeoutMs = 15000);

// Gives the window the keyboard focus as a window manager would, and waits
// until the toolkit sees it active.
bool Activate(wxTopLevelWindow* window);

// Presses a button as a click on it would.
void ClickButton(wxWindow* button);

// Clicks the middle of the page's element with a real mouse, as a child would.
void ClickPageElement(wxWebView* view, const char* id, bool right = false);

class Program;
class frmAbout;
class frmParents;
class frmSettings;

// A scratch home that also closes every window the test left open.
class UiTest : public ScratchHomeTest
{
protected:
    UiTest();
    ~UiTest() override;
    void TearDown() override;

    // The program on the test's scratch home, started on first use: its main
    // window exists (not yet shown), the others come when asked for.
    // programFolder holds the help page and receives chosen pictures.
    Program& TheProgram(const wxString& programFolder = wxString());

    // The clock the program is started with; empty: the real one.
    std::function<std::int64_t()> programClock;

    // Ends the program (its windows must be closed already); the next
    // TheProgram() starts a new one.
    void RestartProgram();

    // The program's commands that show its other windows, and the window shown.
    frmAbout* ShowAbout();
    frmParents* ShowParents();
    frmSettings* ShowLinkSettings();

private:
    std::unique_ptr<Program> m_program;
};

// What a ShowChoice offered: each entry, and whether it could be picked.
struct ChoiceSeen
{
    std::vector<wxString> entries;
    std::vector<bool> enabled;
    std::vector<wxString> toolTips;
};

// Answers a ShowChoice with an entry, or cancels it (index -1). The entry is
// picked even when greyed, as no parent could, to show that it is refused all the same.
class ExpectChoice : public wxExpectModalBase<ChoiceDialog, ExpectChoice>
{
public:
    explicit ExpectChoice(int index, ChoiceSeen* seen = nullptr) : m_index(index), m_seen(seen) {}

protected:
    int OnInvoked(ChoiceDialog* dialog) const override
    {
        wxRadioBox* choices = dialog->Choices();
        if (m_seen) {
            for (unsigned n = 0; n < choices->GetCount(); ++n) {
                m_seen->entries.push_back(choices->GetString(n));
                m_seen->enabled.push_back(choices->IsItemEnabled(n));
                wxToolTip* tip = choices->GetItemToolTip(n);
                m_seen->toolTips.push_back(tip ? tip->GetTip() : wxString());
            }
        }
        if (m_index < 0)
            return wxID_CANCEL;
        choices->SetSelection(m_index);
        return wxID_OK;
    }

private:
    int m_index;
    ChoiceSeen* m_seen;
};

// Answers the file-open dialog with a path, or cancels it.
class ExpectFile : public wxExpectModalBase<wxFileDialog, ExpectFile>
{
public:
    explicit ExpectFile(const wxString& path, int button = wxID_OK, wxString* wildcard = nullptr)
        : m_path(path), m_button(button), m_wildcard(wildcard) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (m_wildcard)
            *m_wildcard = dialog->GetWildcard();
        if (m_button == wxID_OK)
            dialog->SetPath(m_path);
        return m_button;
    }

private:
    wxString m_path;
    int m_button;
    wxString* m_wildcard;
};

// Lets real modal dialogs appear while it lives, for tests that answer them
// with real key presses.
class AllowRealDialogs
{
public:
    AllowRealDialogs();
    ~AllowRealDialogs();
};
