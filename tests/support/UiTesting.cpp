#include "support/UiTesting.h"

#include "Program.h"
#include "info/ApplicationInfo.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/webview.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

int ExpectPrompt::OnInvoked(wxTextEntryDialog* dialog) const
{
    if (m_seen) {
        m_seen->title = dialog->GetTitle();
        m_seen->initialText = dialog->GetValue();
        m_seen->message.clear();
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                m_seen->message += label->GetLabel();
            if (auto* entry = dynamic_cast<wxTextCtrl*>(child))
                m_seen->masked = entry->HasFlag(wxTE_PASSWORD);
        }
    }
    dialog->SetValue(m_answer);
    return m_button;
}

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const
{
    if (m_seen) {
        m_seen->title = dialog->GetTitle();
        m_seen->message = dialog->GetMessage();
        m_seen->style = dialog->GetMessageDialogStyle();
    }
    return m_button;
}

wxString Caption(const wxString& pageTitle)
{
    return pageTitle + " - Pipwander";
}

bool RunUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

void Pump(int milliseconds)
{
    RunUntil([] { return false; }, milliseconds);
}

void AwaitDialog(const std::function<void()>& action)
{
    const int before = GTestModalHook::shown;
    action();
    EXPECT_TRUE(RunUntil([&] { return GTestModalHook::shown > before; })) << "no dialog came up";
}

void ClickButton(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

UiTest::UiTest() = default;
UiTest::~UiTest() = default;

Program& UiTest::TheProgram(const wxString& programFolder)
{
    if (!m_program)
        m_program = std::make_unique<Program>(Settings::ForCurrentUser(),
                                              programFolder.empty() ? ApplicationInfo::AppFolder() : programFolder,
                                              nullptr, programClock);
    return *m_program;
}

void UiTest::RestartProgram()
{
    m_program.reset();
}

::testing::AssertionResult CaptionBecomes(const wxTopLevelWindow* window, const wxString& caption, int timeoutMs)
{
    if (RunUntil([&] { return window->GetTitle() == caption; }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "caption is \"" << window->GetTitle().utf8_str().data()
                                         << "\", expected \"" << caption.utf8_str().data() << "\"";
}

bool Activate(wxTopLevelWindow* window)
{
    // Without a window manager nothing gives a window the focus but a request like this.
    const auto xid = GDK_WINDOW_XID(gtk_widget_get_window(window->GetHandle()));
    const std::string command = "xdotool windowfocus --sync " + std::to_string(xid);
    if (std::system(command.c_str()) != 0)
        return false;
    return RunUntil([&] { return window->IsActive(); }, 5000);
}

void ClickPageElement(wxWebView* view, const char* id, bool right)
{
    wxString where;
    // Scrolled into view first, as a child would scroll to it.
    view->RunScript(wxString::Format("(function () { var e = document.getElementById('%s');"
                                     " e.scrollIntoView({block: 'center'}); var r = e.getBoundingClientRect();"
                                     " return Math.round(r.left + r.width / 2) + ',' "
                                     "+ Math.round(r.top + r.height / 2); })()", id), &where);
    long x = 0, y = 0;
    where.BeforeFirst(',').ToLong(&x);
    where.AfterFirst(',').ToLong(&y);
    wxUIActionSimulator sim;
    sim.MouseMove(view->GetScreenPosition() + wxPoint(int(x), int(y)));
    Pump(100);
    sim.MouseClick(right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
}

frmAbout* UiTest::ShowAbout()
{
    TheProgram().ShowAbout();
    return TheProgram().About();
}

frmParents* UiTest::ShowParents()
{
    TheProgram().ShowParents();
    return TheProgram().Parents();
}

frmSettings* UiTest::ShowLinkSettings()
{
    TheProgram().ShowLinkSettings();
    return &TheProgram().LinkSettings();
}

void UiTest::TearDown()
{
    for (wxWindow* window : wxTopLevelWindows)
        window->Destroy();
    Pump(50);
    m_program.reset();
    ScratchHomeTest::TearDown();
}
