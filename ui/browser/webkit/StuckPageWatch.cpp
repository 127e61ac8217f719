#include "browser/webkit/StuckPageWatch.h"

#include "browser/webkit/PageRequests.h"
#include "web/ProgramPages.h"

#include <utility>
#include <webkit2/webkit2.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the shown page may take to answer when the program navigates away
// before its process is ended, and how long a page may stay unresponsive.
constexpr int kProbeGraceMs = 900;
constexpr int kUnresponsiveLimitMs = 10000;

} // namespace

struct StuckPageWatch::Engine
{
    static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, StuckPageWatch* self)
    {
        // "Leave this page?" would stand between the child and every other page.
        if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            return TRUE;
        }
        // Handled without showing: alert returns, confirm says no, prompt gives nothing.
        if (Refused(PageRequest::ScriptDialog) || !self->m_dialogGuard.OnDialog(Clock::now()))
            return TRUE;
        // Kept so that a navigation the program asks for can close it.
        self->ReleaseDialog();
        self->m_dialog = webkit_script_dialog_ref(dialog);
        return FALSE;  // the engine draws it inside the page
    }

    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, StuckPageWatch* self)
    {
        if (event != WEBKIT_LOAD_COMMITTED)
            return;
        self->m_hasCommitted = true;
        self->m_dialogGuard.OnNewPage();
        self->ReleaseDialog();
    }

    static void ResponsivenessChanged(WebKitWebView* view, GParamSpec*, StuckPageWatch* self)
    {
        if (webkit_web_view_get_is_web_process_responsive(view))
            self->m_unresponsiveWatch.Stop();
        else
            self->m_unresponsiveWatch.StartOnce(kUnresponsiveLimitMs);
    }

    static void ProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                  StuckPageWatch* self)
    {
        // Ended by the program itself when a page held the child: a new load follows.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
            return;
        const bool giveUp =
            self->m_crashGuard.OnProcessDied(Clock::now()) == CrashGuard::Action::ShowFriendlyPage;
        const wxString uri = giveUp ? ProgramPageUri(CrashedPage) : FromUtf8(webkit_web_view_get_uri(view));
        self->m_later.CallAfter([self, uri] { self->m_actions.load(uri.empty() ? wxString("about:blank") : uri); });
    }

    static void ProbeAnswered(GObject* view, GAsyncResult* result, gpointer data)
    {
        // Any answer, even an error because the page went away, means not stuck.
        CallError error;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.Out()))
            g_object_unref(value);
        if (error.Cancelled())
            return;  // the watch is gone, or gave up on this question
        auto* self = static_cast<StuckPageWatch*>(data);
        self->m_probe.Done();
        self->m_probeWatch.Stop();
    }
};

StuckPageWatch::StuckPageWatch(WebKitWebView* view, wxEvtHandler& later, Actions actions)
    : m_view(view), m_later(later), m_actions(std::move(actions))
{
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(&Engine::ScriptDialog), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&Engine::LoadChanged), this);
    g_signal_connect(m_view, "notify::is-web-process-responsive", G_CALLBACK(&Engine::ResponsivenessChanged), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&Engine::ProcessTerminated), this);

    m_probeWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!m_probe.Pending())
            return;
        // No answer: the page holds its process, and with it the new load.
        Unstick();
        m_actions.retry();
    });
    m_unresponsiveWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!webkit_web_view_get_is_web_process_responsive(m_view))
            m_actions.load(ProgramPageUri(UnresponsivePage));
    });
}

StuckPageWatch::~StuckPageWatch()
{
    // The view outlives this object by a moment; nothing may call back into it.
    g_signal_handlers_disconnect_by_data(m_view, this);
    ReleaseDialog();
}

void StuckPageWatch::BeforeProgramLoad()
{
    // A script dialog or a page that stopped answering would swallow the load.
    if (m_dialog || !webkit_web_view_get_is_web_process_responsive(m_view))
        Unstick();
}

void StuckPageWatch::AfterProgramLoad()
{
    if (m_hasCommitted && !m_probe.Pending())
        Probe();
}

void StuckPageWatch::Probe()
{
    webkit_web_view_evaluate_javascript(m_view, "0", -1, "skyquill-probe", nullptr, m_probe.Start(),
                                        &Engine::ProbeAnswered, this);
    m_probeWatch.StartOnce(kProbeGraceMs);
}

void StuckPageWatch::Unstick()
{
    if (m_dialog)
        webkit_script_dialog_close(m_dialog);
    ReleaseDialog();
    m_probe.Cancel();
    m_probeWatch.Stop();
    webkit_web_view_terminate_web_process(m_view);
}

void StuckPageWatch::ReleaseDialog()
{
    if (m_dialog)
        webkit_script_dialog_unref(m_dialog);
    m_dialog = nullptr;
}
