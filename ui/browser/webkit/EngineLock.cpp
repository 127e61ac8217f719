#include "browser/webkit/EngineLock.h"

#include "browser/webkit/ContextMenu.h"
#include "browser/webkit/EngineSetup.h"
#include "browser/webkit/PageRequests.h"
#include "web/PagePolicy.h"
#include "web/ProgramPages.h"

#include <wx/toplevel.h>
#include <wx/webview.h>

#include <webkit2/webkit2.h>

namespace {

// WebKit's code for a load its content filter stopped; this API has no name for it.
constexpr int kStoppedByContentFilter = 104;

// Replaces wxWidgets' own handler of a signal: its "create" answers a request
// for a new window with this very view, which aborts the program when the
// page asks for window features.
template <class Handler>
void TakeOverSignal(WebKitWebView* view, const char* signal, wxWebView* wxView, Handler handler, gpointer data)
{
    g_signal_handlers_disconnect_matched(view, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                         g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW), 0, nullptr, nullptr, wxView);
    g_signal_connect(view, signal, G_CALLBACK(handler), data);
}

wxString RequestUri(WebKitNavigationAction* action)
{
    return FromUtf8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

} // namespace

struct EngineLock::Engine
{
    static gboolean Navigation(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, EngineLock& self)
    {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const wxString uri = RequestUri(action);
        const bool byProgram = self.IsProgramNavigation(uri) && !webkit_navigation_action_is_redirect(action);
        // Once only: a later page may not reuse the program's permission.
        if (byProgram)
            self.m_programUri.clear();
        const PageRequest kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? PageRequest::OpenWindow
                                                                                       : PageRequest::Navigate;
        const Verdict verdict = DecidePageRequest(
            {kind, uri, byProgram, self.CurrentUri(), MenuItem::Other, self.m_sites.get(), self.m_timeClosed});
        const bool fromHistory = kind == PageRequest::Navigate && webkit_navigation_action_get_navigation_type(action) ==
                                                                      WEBKIT_NAVIGATION_TYPE_BACK_FORWARD;
        const EngineAnswer answer = AnswerEngine(
            verdict, {kind, uri, byProgram, fromHistory, self.m_filter.Ready(), self.m_filter.Failed()});
        if (answer == EngineAnswer::LetFilterStop && webkit_navigation_action_is_redirect(action))
            self.m_blockedRedirect = uri;  // the failure will name where the redirect came from
        if (answer == EngineAnswer::Go || answer == EngineAnswer::LetFilterStop) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        if (answer == EngineAnswer::ShowBlockPage)
            self.ShowBlocked(uri);
        else if (answer == EngineAnswer::OpenHere)
            self.OpenHere(uri);
        else if (answer == EngineAnswer::RunCommand)
            self.RunCommand(uri);
        return TRUE;
    }

    static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 EngineLock* self)
    {
        switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            return Navigation(decision, type, *self);
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
            return RefuseDownload(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        default:
            return FALSE;
        }
    }

    static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction* action, EngineLock* self)
    {
        const wxString uri = RequestUri(action);
        const Verdict verdict =
            DecidePageRequest({.kind = PageRequest::OpenWindow, .uri = uri, .currentUri = self->CurrentUri(),
                               .sites = self->m_sites.get(), .timeClosed = self->m_timeClosed});
        if (verdict == Verdict::OpenHere)
            self->OpenHere(uri);
        else if (verdict == Verdict::Block)
            self->ShowBlocked(uri);
        return nullptr;  // no new view: no new window
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, EngineLock* self)
    {
        // The engine's filter stopped the main document, or a redirect on its
        // way, before it was requested.
        if (!self->m_sites || !g_error_matches(error, WEBKIT_POLICY_ERROR, kStoppedByContentFilter))
            return FALSE;
        const wxString failed = FromUtf8(uri);
        const bool blocked =
            DecidePageRequest({.kind = PageRequest::Navigate, .uri = failed, .sites = self->m_sites.get()}) ==
            Verdict::Block;
        self->ShowBlocked(blocked || self->m_blockedRedirect.empty() ? failed : self->m_blockedRedirect);
        self->m_blockedRedirect.clear();
        return TRUE;  // the block page instead of the engine's error page
    }

    static void CloseRequested(WebKitWebView*, EngineLock* self)
    {
        // window.close() on the one window: the program, not the page, decides when it ends.
        if (!Refused(PageRequest::CloseWindow))
            wxGetTopLevelParent(self->m_wxView)->Close();
    }

    static gboolean Input(GtkWidget*, GdkEvent*, EngineLock* self)
    {
        if (self->m_input)
            self->m_input();
        return FALSE;  // the page still gets it
    }

    static gboolean KeyPress(GtkWidget* view, GdkEventKey* event, gpointer)
    {
        // The menus' shortcuts come before the page: the engine passes a key on
        // only once the page has seen it, and a busy page never does.
        GtkWidget* window = gtk_widget_get_toplevel(view);
        return GTK_IS_WINDOW(window) && gtk_window_activate_key(GTK_WINDOW(window), event);
    }
};

// The page's process is still starting while this runs. The switches reach it
// before the answer to its first navigation question, and every question a
// page asks waits for the event loop, which has not run yet.
EngineLock::EngineLock(wxWebView* view, const wxString& firstUri)
    : m_wxView(view), m_view(static_cast<WebKitWebView*>(view->GetNativeBackend())), m_programUri(firstUri),
      m_filter(m_view, *view),
      m_watch(m_view, *view,
              {.retry = [this] {
                   if (!m_programUri.empty())
                       m_wxView->LoadURL(m_programUri);
               },
               .load = [this](const wxString& uri) { LoadFromProgram(uri); }}),
      m_media(m_view), m_icons(m_view)
{
    EngineSetup::ApplySwitches(m_view);
    m_wxView->EnableAccessToDevTools(false);

    TakeOverSignal(m_view, "create", m_wxView, &Engine::Create, this);
    TakeOverSignal(m_view, "decide-policy", m_wxView, &Engine::DecidePolicy, this);
    AnswerPageRequests(m_view);
    TrimContextMenus(m_view);
    g_signal_connect(m_view, "close", G_CALLBACK(&Engine::CloseRequested), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(&Engine::LoadFailed), this);

    // Input is noted before the shortcuts take a key.
    for (const char* input : {"key-press-event", "button-press-event", "scroll-event", "motion-notify-event"})
        g_signal_connect(m_view, input, G_CALLBACK(&Engine::Input), this);
    g_signal_connect(m_view, "key-press-event", G_CALLBACK(&Engine::KeyPress), nullptr);

    // Links and files dropped from elsewhere would navigate the page.
    gtk_drag_dest_unset(GTK_WIDGET(m_view));
}

EngineLock::~EngineLock()
{
    // The view outlives this object by a moment; nothing may call back into it.
    g_signal_handlers_disconnect_by_data(m_view, this);
}

void EngineLock::LoadFromProgram(const wxString& uri)
{
    m_programUri = uri;
    m_watch.BeforeProgramLoad();
    m_wxView->LoadURL(uri);
    m_watch.AfterProgramLoad();
}

void EngineLock::SetSiteLimits(std::shared_ptr<const SiteLimits> limits)
{
    // Settings load often (every saved change); the same rules keep their filter.
    const bool same = limits && m_sites && *limits == *m_sites && (m_filter.Ready() || m_filter.Loading());
    m_sites = std::move(limits);
    // A page kept for Back and Forward would come back without a request and
    // go on running; none is kept while the mode is on, and those kept go.
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(m_view), !m_sites);
    if (same)
        return;
    // Nothing shown from before the rules changed may stay, if they block it.
    const wxString shown = CurrentUri();
    const wxString scheme = shown.BeforeFirst(':').Lower();
    if (m_sites && (scheme == "http" || scheme == "https" || scheme == "blob") &&
        DecidePageRequest({.kind = PageRequest::Navigate, .uri = shown, .sites = m_sites.get()}) == Verdict::Block)
        ShowBlocked(shown);
    // Until the engine's filter is in place, blocked navigations are simply refused.
    m_filter.Replace(m_sites);
}

bool EngineLock::IsProgramNavigation(const wxString& uri) const
{
    // The engine writes an empty path as "/".
    return !m_programUri.empty() && (uri == m_programUri || uri == m_programUri + "/");
}

wxString EngineLock::CurrentUri() const
{
    return FromUtf8(webkit_web_view_get_uri(m_view));
}

void EngineLock::OpenHere(const wxString& uri)
{
    // Not from inside the engine's callback: it is still deciding about the old request.
    m_wxView->CallAfter([this, uri] { m_wxView->LoadURL(uri); });
}

void EngineLock::ShowBlocked(const wxString& uri)
{
    m_wxView->CallAfter([this, uri] {
        LoadFromProgram(BlockedPageUri(uri));
        if (m_blocked)
            m_blocked(uri);
    });
}

void EngineLock::RunCommand(const wxString& uri)
{
    if (m_command)
        m_wxView->CallAfter([this, uri] { m_command(ProgramCommandOf(uri)); });
}
