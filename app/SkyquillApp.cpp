#include "SkyquillApp.h"

#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "common/UserFolders.h"
#include "guard/GuardedSettings.h"
#include "Program.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "browser/frmBrowser.h"
#include "dialogs/Dialogs.h"
#include "dialogs/WindowFocus.h"

#include <wx/translation.h>

namespace {
bool g_problemPending = false;
wxString g_firstProblem;

// The session's launcher starts the program with this argument.
const wxString kChildSessionArgument = "--child-session";

bool InChildSession(int argc, const wxCmdLineArgsArray& argv)
{
    for (int n = 1; n < argc; ++n)
        if (argv[n] == kChildSessionArgument)
            return true;
    return false;
}
} // namespace

// Shown once the command that hit the problem has finished, and only the
// first of its problems: one message box per command.
void ShowProblemToUser(const wxString& message)
{
    if (g_problemPending)
        return;
    g_problemPending = true;
    g_firstProblem = message;
    wxTheApp->CallAfter([] {
        const wxString text = g_firstProblem;
        g_problemPending = false;
        ShowMessage(text, MessageButtons::OK, ApplicationInfo::AppTitle);
    });
}

void ReportSettingsProblemsToUser()
{
    SettingsStore::SetReporter(&ShowProblemToUser);
}

SkyquillApp::SkyquillApp() : m_guard(std::make_shared<GuardClient>(GuardClient::Installed())) {}
SkyquillApp::~SkyquillApp() = default;

bool SkyquillApp::OnInit()
{
    UseUserLanguage();
    SetAppDisplayName(ApplicationInfo::AppTitle);
    m_instance = std::make_unique<SingleInstance>(ProgramPath(UserConfigHome()), [this] {
        if (!m_program)
            return;
        ShowInFront(m_program->Browser());
    });
    if (!m_instance->IsFirst()) {
        // The running copy comes forward instead; this one ends quietly.
        CallAfter([this] { ExitMainLoop(); });
        return true;
    }
    ReportSettingsProblemsToUser();

    // While the guard holds this account's settings, the user's file no longer counts.
    SettingsStore settings = SettingsStore::ForCurrentUser();
    settings.HoldBy(std::make_shared<GuardedSettings>(m_guard));
    m_program = std::make_unique<Program>(Settings(std::move(settings)), ApplicationInfo::DataFolder(),
                                          &ShowProblemToUser, nullptr, m_guard);
    frmBrowser& browser = m_program->Browser();
    SetTopWindow(&browser);
    // The child's own session (share/wayland-sessions) has nothing but this
    // window: it fills the screen, keeping its menus for the parent. Maximised,
    // not full screen: sway gives a new prompt the keyboard only over a window
    // that is not full screen.
    if (InChildSession(argc, argv))
        browser.Maximize();
    browser.Show();
    return true;
}
