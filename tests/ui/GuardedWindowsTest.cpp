// The windows over settings the guard holds: the password gate asks the
// keeper and says why it cannot check, and the Parental Controls window's
// check box shows whether the settings are kept safe.

#include "browser/PasswordGate.h"
#include "parents/KeepSafeBox.h"
#include "parents/frmParents.h"
#include "settings/Settings.h"
#include "support/UiTesting.h"

#include <wx/checkbox.h>
#include <wx/filefn.h>

#include <memory>

namespace {

// Settings held by a keeper of the test's own, which answers as told.
class ScriptedKeeper : public HeldSettings
{
public:
    bool Holds() const override { return true; }
    std::optional<std::map<wxString, wxString>> Values(wxString& problem) const override
    {
        if (reachable)
            return std::map<wxString, wxString>{{"DefaultPage", "https://kept.example/"}};
        problem = "The settings kept safe on this computer cannot be reached (no answer).";
        return std::nullopt;
    }
    bool Write(const wxString&, const wxString&, wxString&) const override { return true; }
    bool PasswordAccepted(const wxString& entered, wxString& problem) const override
    {
        tried.push_back(entered);
        problem = refusal;
        return refusal.empty() && entered == "Owl 7";
    }

    bool reachable = true;
    wxString refusal;
    mutable std::vector<wxString> tried;
};

class GuardedWindowsTest : public UiTest
{
protected:
    Settings Held()
    {
        SettingsStore store = SettingsStore::ForCurrentUser();
        store.HoldBy(keeper);
        return Settings(std::move(store));
    }

    std::shared_ptr<ScriptedKeeper> keeper = std::make_shared<ScriptedKeeper>();
};

TEST_F(GuardedWindowsTest, TheGateChecksThePasswordWhereItIsKeptAndSaysWhyItCannot)
{
    // The user's own file would open everything to an empty entry: it no longer counts.
    WriteSettingsFile("[Settings]\nParental=\n");
    const Settings settings = Held();
    EXPECT_EQ(settings.Read().StartPage(), "https://kept.example/");

    bool passed = false;
    wxTEST_DIALOG(passed = PasswordGate(settings), ExpectPrompt(""));
    EXPECT_FALSE(passed) << "an empty entry is checked by the keeper, not against the file";
    wxTEST_DIALOG(passed = PasswordGate(settings), ExpectPrompt("Owl 7"));
    EXPECT_TRUE(passed);
    EXPECT_EQ(keeper->tried, (std::vector<wxString>{"", "Owl 7"}));

    keeper->refusal = "Too many wrong passwords. Try again in 4 seconds.";
    MessageSeen seen;
    wxTEST_DIALOG(passed = PasswordGate(settings), ExpectPrompt("Owl 7"), ExpectMessage(wxID_OK, &seen));
    EXPECT_FALSE(passed);
    EXPECT_EQ(seen.message, keeper->refusal);

    // A keeper that cannot be reached: refused before any password is asked for.
    keeper->reachable = false;
    wxTEST_DIALOG(passed = PasswordGate(settings), ExpectMessage(wxID_OK, &seen));
    EXPECT_FALSE(passed);
    EXPECT_TRUE(seen.message.Contains("cannot be reached")) << seen.message;
    EXPECT_EQ(keeper->tried.size(), 3u);
}

TEST_F(GuardedWindowsTest, TheCheckBoxShowsWhetherTheSettingsAreKeptSafe)
{
    struct Case
    {
        const char* name;
        bool guarded;
        wxString program;
        bool checked;
        bool enabled;
    };
    const Case cases[] = {
        {"kept safe: only an administrator changes it", true, "/usr/sbin/tovia-skyquill-guard", true, false},
        {"not kept safe, the guard installed", false, "/usr/sbin/tovia-skyquill-guard", false, true},
        {"the guard not installed", false, "", false, false},
    };
    const Settings settings = Held();
    for (const Case& c : cases) {
        const KeepSafe keepSafe{[&c] { return c.guarded; }, nullptr, c.program};
        auto* window = new frmParents(settings, &keepSafe);
        window->Show();
        wxCheckBox* box = nullptr;
        for (wxWindow* child : window->GetChildren().front()->GetChildren())
            if (auto* found = dynamic_cast<wxCheckBox*>(child))
                box = found;
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->GetLabel(), "Keep these settings safe on this computer");
        EXPECT_EQ(box->GetValue(), c.checked) << c.name;
        EXPECT_EQ(box->IsEnabled(), c.enabled) << c.name;
        EXPECT_FALSE(box->GetToolTipText().empty()) << c.name;
        window->Destroy();
    }
}

// Where the system cannot ask for an administrator, the box says what an
// administrator can run instead, and stays unchecked.
TEST_F(GuardedWindowsTest, WithoutPkexecTheBoxNamesTheAdministratorsCommand)
{
    if (wxFileExists("/usr/bin/pkexec"))
        GTEST_SKIP() << "pkexec is installed here: it would ask for an administrator";
    bool turnedOn = false;
    const KeepSafe keepSafe{[] { return false; }, [&] { turnedOn = true; }, "/usr/sbin/tovia-skyquill-guard"};
    auto* window = new frmParents(Held(), &keepSafe);
    window->Show();
    wxCheckBox* box = nullptr;
    for (wxWindow* child : window->GetChildren().front()->GetChildren())
        if (auto* found = dynamic_cast<wxCheckBox*>(child))
            box = found;
    ASSERT_NE(box, nullptr);
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(1);
    MessageSeen seen;
    wxTEST_DIALOG(box->ProcessWindowEvent(click), ExpectMessage(wxID_OK, &seen));
    EXPECT_TRUE(seen.message.Contains("/usr/sbin/tovia-skyquill-guard --guard ")) << seen.message;
    EXPECT_FALSE(box->GetValue());
    EXPECT_FALSE(turnedOn);
    window->Destroy();
}

} // namespace
