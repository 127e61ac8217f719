#include "SkyquillApp.h"

#include "info/ApplicationInfo.h"
#include "settings/SettingsStore.h"
#include "browser/frmBrowser.h"
#include "dialogs/Dialogs.h"

namespace {
bool g_problemPending = false;
wxString g_firstProblem;
} // namespace

void ReportSettingsProblemsToUser()
{
    SettingsStore::SetReporter([](const wxString& message) {
        if (g_problemPending)
            return;
        g_problemPending = true;
        g_firstProblem = message;
        // Shown once the command that hit the problem has finished.
        wxTheApp->CallAfter([] {
            const wxString text = g_firstProblem;
            g_problemPending = false;
            ShowMessage(text, MessageButtons::OK, ApplicationInfo::AppTitle);
        });
    });
}

bool SkyquillApp::OnInit()
{
    SetAppDisplayName(ApplicationInfo::AppTitle);
    ReportSettingsProblemsToUser();

    auto* browser = new frmBrowser;
    SetTopWindow(browser);
    browser->Show();
    return true;
}
