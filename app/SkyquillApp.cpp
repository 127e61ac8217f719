#include "SkyquillApp.h"

#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "common/UserFolders.h"
#include "guard/GuardedSettings.h"
#include "Program.h"
#include "SingleInstance.h"
#include "browser/frmBrowser.h"
#include "dialogs/Dialogs.h"

namespace {
bool g_problemPending = false;
wxString g_firstProblem;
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
    SetAppDisplayName(ApplicationInfo::AppTitle);
    m_instance = std::make_unique<SingleInstance>(ProgramPath(UserConfigHome()), [this] {
        if (!m_program)
            return;
        frmBrowser& browser = m_program->Browser();
        browser.Iconize(false);
        browser.Show();
        browser.Raise();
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
    SetTopWindow(&m_program->Browser());
    m_program->Browser().Show();
    return true;
}
