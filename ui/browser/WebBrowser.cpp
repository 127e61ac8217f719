#include "browser/WebBrowser.h"

#include "browser/PictureFile.h"
#include "web/Address.h"
#include "web/SiteRules.h"
#include "web/PagePolicy.h"
#include "common/UserFolders.h"
#include "web/ProgramPages.h"
#include "web/SiteFilter.h"

#include <wx/timer.h>
#include <wx/webview.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <glob.h>
#include <webkit2/webkit2.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long the shown page may take to answer when the program navigates away
// before its process is ended, and how long a page may stay unresponsive.
constexpr int kProbeGraceMs = 900;
constexpr int kUnresponsiveLimitMs = 10000;

// WebKit's code for a load its content filter stopped; this API has no name for it.
constexpr int kStoppedByContentFilter = 104;

// A world of the program's own in each page, which the page's scripts cannot
// reach: there the page tells whenever one of its videos starts or stops. The
// state is read from the videos themselves, whatever event the page sent.
constexpr const char* kMediaWorld = "skyquill-media";
constexpr const char* kVideoWatch = R"(
(function () {
    const tell = () => window.webkit.messageHandlers.skyquillMedia.postMessage(
        Array.prototype.some.call(document.querySelectorAll('video'), v => !v.paused && !v.ended));
    for (const type of ['play', 'playing', 'pause', 'ended', 'emptied'])
        document.addEventListener(type, tell, true);
    window.addEventListener('pageshow', tell);
})();
)";

// Without a GPU, WebKit's compositing runs on the CPU and costs memory and a
// burst of work after every load, for nothing a child would see.
bool HasGpuRenderNode()
{
    glob_t found{};
    const bool any = ::glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

wxString FromUtf8(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

bool Refused(PageRequest kind)
{
    return DecidePageRequest({.kind = kind}) == Verdict::Refuse;
}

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

// The program's own pages, served from memory.
void ServeProgramPage(WebKitURISchemeRequest* request, gpointer)
{
    const std::string html = ProgramPageHtml(FromUtf8(webkit_uri_scheme_request_get_uri(request))).utf8_string();
    if (html.empty()) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GBytes* bytes = g_bytes_new(html.data(), html.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, gint64(html.size()), "text/html");
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

} // namespace

// The WebKitGTK side of the page policy: every signal by which a page asks the
// engine for something is answered here, each by asking DecidePageRequest.
// It also keeps a page from holding the child: a navigation the program asks
// for ends a stuck page's process, and so does a page unresponsive for long.
class EngineLock
{
public:
    // The engine as a whole, before its first view: the first view's page
    // starts loading as the view is made.
    static void ConfigureEngine();
    // Sites' icons for the quick links. Opening the database takes a while on
    // a first start: it comes once the first view exists, while its page's
    // process starts, and before the page can name an icon.
    static void OpenIcons();

    // Over a view whose first page, asked for by the program, is on its way.
    EngineLock(WebBrowser& browser, wxWebView* view, const wxString& firstUri);
    ~EngineLock();

    void LoadFromProgram(const wxString& uri);
    void SetSiteLimits(std::shared_ptr<const SiteLimits> limits);
    bool SiteLimitsInForce() const { return !m_sites || m_filterReady; }
    void SetTimeClosed(bool closed) { m_timeClosed = closed; }
    bool PlayingMedia();
    void SiteIcon(const wxString& pageUri, std::function<void(const wxImage&)> done);

private:
    static void ApplySwitches(WebKitSettings* settings);

    static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 EngineLock* self);
    static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction* action, EngineLock* self);
    static gboolean PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer);
    static gboolean QueryPermission(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer);
    static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);
    static gboolean Print(WebKitWebView*, WebKitPrintOperation*, gpointer);
    static gboolean ChooseFile(WebKitWebView*, WebKitFileChooserRequest* request, gpointer);
    static gboolean ChooseColour(WebKitWebView*, WebKitColorChooserRequest* request, GdkRectangle*, gpointer);
    static gboolean EnterFullscreen(WebKitWebView*, gpointer);
    static gboolean ShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer);
    static void CloseRequested(WebKitWebView*, EngineLock* self);
    static gboolean MessageFromPage(GObject*, WebKitUserMessage*, gpointer);
    static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, EngineLock* self);
    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, EngineLock* self);
    static void ResponsivenessChanged(WebKitWebView*, GParamSpec*, EngineLock* self);
    static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, EngineLock* self);
    static void DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);
    static gboolean KeyPress(GtkWidget* view, GdkEventKey* event, gpointer);
    static void ProbeAnswered(GObject*, GAsyncResult* result, gpointer self);
    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, EngineLock* self);
    static void FilterLoaded(GObject* store, GAsyncResult* result, gpointer self);
    static void FilterCompiled(GObject* store, GAsyncResult* result, gpointer self);
    // Loads the filter of m_sites from the store, or compiles it.
    void LoadFilter();
    void UseFilter(WebKitUserContentFilter* filter);
    // The store in the user's cache, or in a private temporary folder once that failed.
    WebKitUserContentFilterStore* FilterStore() const;
    // The cache cannot keep the filter: it is compiled in a temporary folder instead.
    bool UseTemporaryStore();
    // Whether the filter store answered too late: the lock is gone, or newer
    // limits replaced these. Clears the error; drops the filter then.
    static bool TooLate(GError*& error, WebKitUserContentFilter* filter);
    static gboolean Input(GtkWidget*, GdkEvent*, EngineLock* self);
    static void VideoAnswered(GObject*, GAsyncResult* result, gpointer self);
    static void VideoTold(WebKitUserContentManager*, WebKitJavascriptResult* result, EngineLock* self);
    static void IconFound(GObject* database, GAsyncResult* result, gpointer request);

    static wxString RequestUri(WebKitNavigationAction* action)
    {
        return FromUtf8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    }
    static bool IsDownload(WebKitResponsePolicyDecision* decision);
    static MenuItem ItemOf(WebKitContextMenuItem* item);

    bool IsProgramNavigation(const wxString& uri) const;
    wxString CurrentUri() const { return FromUtf8(webkit_web_view_get_uri(m_view)); }

    // Loads an address that a page asked to open in a new window, here instead.
    void OpenHere(const wxString& uri);

    // Shows the friendly block page in place of the address.
    void ShowBlocked(const wxString& uri);

    // Ends whatever holds the page: its open script dialog and its process.
    void Unstick();

    // The engine's web process died: bring the page back, or a friendly one.
    void Recover();

    void ReleaseDialog();

    // Asks the shown page's process a trivial question; a process that is
    // stuck in a script or waiting on a dialog cannot answer.
    void ProbePage();

    WebBrowser& m_browser;
    wxWebView* m_wxView;
    WebKitWebView* m_view;
    wxString m_programUri;              // the navigation the program asked for last, until it starts
    bool m_hasCommitted = false;        // a page has been shown, so a web process exists
    GCancellable* m_probe = nullptr;    // the question the shown page has not answered yet
    WebKitScriptDialog* m_dialog = nullptr;  // the last dialog shown on this page
    ScriptDialogGuard m_dialogGuard;
    std::shared_ptr<const SiteLimits> m_sites;     // null while the allowed-sites mode is off
    bool m_filterReady = false;                    // the engine's filter enforces m_sites
    wxString m_blockedRedirect;                    // where the last redirect the filter stops was going
    std::string m_filterRules;                     // the engine's text of the filter being loaded
    std::string m_filterId;                        // its name in the store: the same rules, the same name
    GCancellable* m_filterCompile = nullptr;       // while the filter of m_sites is on its way
    bool m_filterFailed = false;                   // no filter could be made: blocked pages are shown as such
    std::string m_temporaryStore;                  // the filters' folder when the cache's failed, removed with the lock
    bool m_filterQueued = false;                   // LoadFilter waits for the event loop
    bool m_timeClosed = false;
    bool m_videoPlaying = false;                   // as the page last told or answered
    GCancellable* m_videoQuestion = nullptr;
    GCancellable* m_iconRequests = g_cancellable_new();  // cancelled with the lock
    CrashGuard m_crashGuard;
    wxTimer m_probeWatch;
    wxTimer m_unresponsiveWatch;
};

// The page's process is still starting while this runs. The switches reach it
// before the answer to its first navigation question, and every question a
// page asks waits for the event loop, which has not run yet.
EngineLock::EngineLock(WebBrowser& browser, wxWebView* view, const wxString& firstUri)
    : m_browser(browser), m_wxView(view), m_view(static_cast<WebKitWebView*>(view->GetNativeBackend())),
      m_programUri(firstUri)
{
    ApplySwitches(webkit_web_view_get_settings(m_view));
    m_wxView->EnableAccessToDevTools(false);

    TakeOverSignal(m_view, "create", m_wxView, &EngineLock::Create, this);
    TakeOverSignal(m_view, "decide-policy", m_wxView, &EngineLock::DecidePolicy, this);
    g_signal_connect(m_view, "permission-request", G_CALLBACK(&EngineLock::PermissionRequest), this);
    g_signal_connect(m_view, "query-permission-state", G_CALLBACK(&EngineLock::QueryPermission), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(&EngineLock::ContextMenu), this);
    g_signal_connect(m_view, "print", G_CALLBACK(&EngineLock::Print), this);
    g_signal_connect(m_view, "run-file-chooser", G_CALLBACK(&EngineLock::ChooseFile), this);
    g_signal_connect(m_view, "run-color-chooser", G_CALLBACK(&EngineLock::ChooseColour), this);
    g_signal_connect(m_view, "enter-fullscreen", G_CALLBACK(&EngineLock::EnterFullscreen), this);
    g_signal_connect(m_view, "show-notification", G_CALLBACK(&EngineLock::ShowNotification), this);
    g_signal_connect(m_view, "close", G_CALLBACK(&EngineLock::CloseRequested), this);
    g_signal_connect(m_view, "user-message-received", G_CALLBACK(&EngineLock::MessageFromPage), this);
    g_signal_connect(m_view, "script-dialog", G_CALLBACK(&EngineLock::ScriptDialog), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&EngineLock::LoadChanged), this);
    g_signal_connect(m_view, "notify::is-web-process-responsive", G_CALLBACK(&EngineLock::ResponsivenessChanged),
                     this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&EngineLock::WebProcessTerminated), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(&EngineLock::LoadFailed), this);

    // Input is noted before the shortcuts take a key.
    for (const char* input : {"key-press-event", "button-press-event", "scroll-event", "motion-notify-event"})
        g_signal_connect(m_view, input, G_CALLBACK(&EngineLock::Input), this);
    g_signal_connect(m_view, "key-press-event", G_CALLBACK(&EngineLock::KeyPress), this);

    // Links and files dropped from elsewhere would navigate the page.
    gtk_drag_dest_unset(GTK_WIDGET(m_view));

    // A still page is never asked whether a video plays: it tells.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view);
    webkit_user_content_manager_register_script_message_handler_in_world(content, "skyquillMedia", kMediaWorld);
    g_signal_connect(content, "script-message-received::skyquillMedia", G_CALLBACK(&EngineLock::VideoTold), this);
    WebKitUserScript* watch = webkit_user_script_new_for_world(kVideoWatch, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                               kMediaWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, watch);
    webkit_user_script_unref(watch);

    m_probeWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!m_probe)
            return;
        // No answer: the page holds its process, and with it the new load.
        const wxString uri = m_programUri;
        Unstick();
        if (!uri.empty())
            m_wxView->LoadURL(uri);
    });
    m_unresponsiveWatch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!webkit_web_view_get_is_web_process_responsive(m_view))
            LoadFromProgram(ProgramPageUri(UnresponsivePage));
    });
}

EngineLock::~EngineLock()
{
    // The view outlives this object by a moment; nothing may call back into it.
    g_signal_handlers_disconnect_by_data(m_view, this);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view);
    g_signal_handlers_disconnect_by_data(content, this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content, "skyquillMedia", kMediaWorld);
    ReleaseDialog();
    if (m_probe) {
        g_cancellable_cancel(m_probe);
        g_object_unref(m_probe);
    }
    for (GCancellable* pending : {m_filterCompile, m_videoQuestion, m_iconRequests}) {
        if (pending) {
            g_cancellable_cancel(pending);
            g_object_unref(pending);
        }
    }
    if (!m_temporaryStore.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_temporaryStore, ignored);
    }
}

void EngineLock::SetSiteLimits(std::shared_ptr<const SiteLimits> limits)
{
    // Settings load often (every saved change); the same rules keep their filter.
    const bool same = limits && m_sites && *limits == *m_sites && (m_filterReady || m_filterCompile);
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
    if (m_filterCompile) {
        g_cancellable_cancel(m_filterCompile);
        g_clear_object(&m_filterCompile);
    }
    webkit_user_content_manager_remove_all_filters(webkit_web_view_get_user_content_manager(m_view));
    m_filterReady = false;
    m_filterFailed = false;
    if (!m_sites)
        return;

    // Until the engine's filter is in place, blocked navigations are simply
    // refused. Its text, long for many rules, is made at the next turn of the
    // event loop: at start-up, once the window is up.
    m_filterCompile = g_cancellable_new();
    if (!m_filterQueued) {
        m_filterQueued = true;
        m_wxView->CallAfter([this] {
            m_filterQueued = false;
            LoadFilter();
        });
    }
}

void EngineLock::LoadFilter()
{
    if (!m_sites || !m_filterCompile)
        return;  // the mode went off meanwhile
    // Rules compiled before (in an earlier run) load at once; only new ones
    // are compiled, which takes a while for many rules.
    m_filterRules = SiteFilterRules(*m_sites);
    gchar* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(m_filterRules.data()), m_filterRules.size());
    m_filterId = std::string("allowed-sites-") + digest;
    g_free(digest);
    WebKitUserContentFilterStore* store = FilterStore();
    webkit_user_content_filter_store_load(store, m_filterId.c_str(), m_filterCompile, &EngineLock::FilterLoaded, this);
    g_object_unref(store);  // the load holds its own reference while it runs
}

bool EngineLock::TooLate(GError*& error, WebKitUserContentFilter* filter)
{
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled && filter)
        webkit_user_content_filter_unref(filter);
    return cancelled;
}

WebKitUserContentFilterStore* EngineLock::FilterStore() const
{
    if (!m_temporaryStore.empty())
        return webkit_user_content_filter_store_new(m_temporaryStore.c_str());
    return webkit_user_content_filter_store_new(
        ProgramPath(UserCacheHome(), "filters").c_str());
}

bool EngineLock::UseTemporaryStore()
{
    if (!m_temporaryStore.empty())
        return false;  // that failed too
    gchar* folder = g_dir_make_tmp("tovia-skyquill-filters-XXXXXX", nullptr);
    if (!folder)
        return false;
    m_temporaryStore = folder;
    g_free(folder);
    return true;
}

void EngineLock::FilterLoaded(GObject* store, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    WebKitUserContentFilter* filter =
        webkit_user_content_filter_store_load_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
    if (TooLate(error, filter))
        return;
    auto* self = static_cast<EngineLock*>(data);
    if (filter) {
        g_clear_object(&self->m_filterCompile);
        self->UseFilter(filter);
        return;
    }
    // Not compiled yet: compile and keep it under its name, dropping those of older rules.
    GBytes* bytes = g_bytes_new(self->m_filterRules.data(), self->m_filterRules.size());
    webkit_user_content_filter_store_save(WEBKIT_USER_CONTENT_FILTER_STORE(store), self->m_filterId.c_str(), bytes,
                                          self->m_filterCompile, &EngineLock::FilterCompiled, self);
    g_bytes_unref(bytes);
}

void EngineLock::FilterCompiled(GObject* store, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    WebKitUserContentFilter* filter =
        webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
    if (error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        g_printerr("The allowed-sites filter could not be compiled: %s\n", error->message);
    if (TooLate(error, filter))
        return;
    auto* self = static_cast<EngineLock*>(data);
    if (!filter && self->UseTemporaryStore()) {
        // The cache folder cannot be written (a file in its place, a full disk): the filter is needed all the same.
        WebKitUserContentFilterStore* temporary = self->FilterStore();
        GBytes* bytes = g_bytes_new(self->m_filterRules.data(), self->m_filterRules.size());
        webkit_user_content_filter_store_save(temporary, self->m_filterId.c_str(), bytes, self->m_filterCompile,
                                              &EngineLock::FilterCompiled, self);
        g_bytes_unref(bytes);
        g_object_unref(temporary);
        return;
    }
    g_clear_object(&self->m_filterCompile);
    if (!filter) {
        // Nothing stops a blocked page but the program: it shows the block page, frames included.
        self->m_filterFailed = true;
        return;  // the next settings load tries again
    }
    self->UseFilter(filter);

    // Filters of earlier rules are of no more use.
    webkit_user_content_filter_store_fetch_identifiers(
        WEBKIT_USER_CONTENT_FILTER_STORE(store), nullptr,
        +[](GObject* source, GAsyncResult* fetched, gpointer keep) {
            std::unique_ptr<std::string> current(static_cast<std::string*>(keep));
            auto* filters = WEBKIT_USER_CONTENT_FILTER_STORE(source);
            gchar** ids = webkit_user_content_filter_store_fetch_identifiers_finish(filters, fetched);
            for (gchar** id = ids; id && *id; ++id)
                if (*current != *id && g_str_has_prefix(*id, "allowed-sites"))
                    webkit_user_content_filter_store_remove(
                        filters, *id, nullptr,
                        +[](GObject* source, GAsyncResult* removed, gpointer) {
                            // One that is gone already, or in use by another copy, stays for the next time.
                            GError* error = nullptr;
                            webkit_user_content_filter_store_remove_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source),
                                                                           removed, &error);
                            g_clear_error(&error);
                        },
                        nullptr);
            g_strfreev(ids);
        },
        new std::string(self->m_filterId));
}

void EngineLock::UseFilter(WebKitUserContentFilter* filter)
{
    webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(m_view), filter);
    webkit_user_content_filter_unref(filter);
    m_filterReady = true;
    std::string().swap(m_filterRules);  // needed only to compile, and long for many rules
}

void EngineLock::ShowBlocked(const wxString& uri)
{
    m_wxView->CallAfter([this, uri] {
        LoadFromProgram(BlockedPageUri(uri));
        if (m_browser.m_blocked)
            m_browser.m_blocked(uri);
    });
}

gboolean EngineLock::LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, EngineLock* self)
{
    // The engine's filter stopped the main document, or a redirect on its way,
    // before it was requested.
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

void EngineLock::ApplySwitches(WebKitSettings* settings)
{
    const EngineSwitches page = PageSwitches();
    g_object_set(settings,
                 "enable-developer-extras", gboolean(page.developerTools),
                 "javascript-can-open-windows-automatically", gboolean(page.scriptOpensWindows),
                 "javascript-can-access-clipboard", gboolean(page.scriptReadsClipboard),
                 "enable-fullscreen", gboolean(page.fullscreen),
                 "allow-file-access-from-file-urls", gboolean(page.localFilesReachOtherFiles),
                 "allow-universal-access-from-file-urls", gboolean(page.localFilesReachOtherFiles),
                 "enable-media-stream", gboolean(page.cameraAndMicrophone),
                 "enable-mock-capture-devices", gboolean(page.cameraAndMicrophone),
                 "enable-webrtc", gboolean(page.peerToPeerConnections),
                 "allow-top-navigation-to-data-urls", gboolean(page.topLevelDataAddresses),
                 "enable-write-console-messages-to-stdout", gboolean(page.consoleToTerminal),
                 "disable-web-security", gboolean(!page.webSecurity),
                 "allow-modal-dialogs", gboolean(page.modalWindows),
                 nullptr);
}

void EngineLock::ConfigureEngine()
{
    // Every view shares the default context: set it up once.
    static bool configured = false;
    if (std::exchange(configured, true))
        return;
    // Read once, when the first page's process starts.
    if (!HasGpuRenderNode())
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_automation_allowed(context, FALSE);
    g_signal_connect(context, "download-started", G_CALLBACK(&EngineLock::DownloadStarted), nullptr);
    g_signal_connect(context, "user-message-received", G_CALLBACK(&EngineLock::MessageFromPage), nullptr);
    webkit_web_context_register_uri_scheme(context, ProgramScheme.utf8_str(), ServeProgramPage, nullptr, nullptr);
}

void EngineLock::OpenIcons()
{
    static bool opened = false;
    if (!std::exchange(opened, true))
        webkit_web_context_set_favicon_database_directory(
            webkit_web_context_get_default(),
            ProgramPath(UserCacheHome(), "icons").c_str());
}

void EngineLock::LoadFromProgram(const wxString& uri)
{
    m_programUri = uri;
    // A script dialog or a page that stopped answering would swallow the load.
    if (m_dialog || !webkit_web_view_get_is_web_process_responsive(m_view))
        Unstick();
    m_wxView->LoadURL(uri);
    if (m_hasCommitted && !m_probe)
        ProbePage();
}

void EngineLock::ProbePage()
{
    m_probe = g_cancellable_new();
    webkit_web_view_evaluate_javascript(m_view, "0", -1, "skyquill-probe", nullptr, m_probe,
                                        &EngineLock::ProbeAnswered, this);
    m_probeWatch.StartOnce(kProbeGraceMs);
}

void EngineLock::ProbeAnswered(GObject* view, GAsyncResult* result, gpointer data)
{
    // Any answer, even an error because the page went away, means not stuck.
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
        g_object_unref(value);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (cancelled)
        return;  // the lock is gone, or gave up on this question
    auto* self = static_cast<EngineLock*>(data);
    g_clear_object(&self->m_probe);
    self->m_probeWatch.Stop();
}

bool EngineLock::IsProgramNavigation(const wxString& uri) const
{
    // The engine writes an empty path as "/".
    return !m_programUri.empty() && (uri == m_programUri || uri == m_programUri + "/");
}

void EngineLock::Unstick()
{
    if (m_dialog)
        webkit_script_dialog_close(m_dialog);
    ReleaseDialog();
    if (m_probe) {
        g_cancellable_cancel(m_probe);
        g_clear_object(&m_probe);
    }
    m_probeWatch.Stop();
    webkit_web_view_terminate_web_process(m_view);
}

void EngineLock::ReleaseDialog()
{
    if (m_dialog)
        webkit_script_dialog_unref(m_dialog);
    m_dialog = nullptr;
}

void EngineLock::OpenHere(const wxString& uri)
{
    // Not from inside the engine's callback: it is still deciding about the old request.
    m_wxView->CallAfter([this, uri] { m_wxView->LoadURL(uri); });
}

void EngineLock::Recover()
{
    const bool giveUp = m_crashGuard.OnProcessDied(Clock::now()) == CrashGuard::Action::ShowFriendlyPage;
    const wxString uri = giveUp ? ProgramPageUri(CrashedPage) : CurrentUri();
    m_wxView->CallAfter([this, uri] { LoadFromProgram(uri.empty() ? wxString("about:blank") : uri); });
}

gboolean EngineLock::DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  EngineLock* self)
{
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const wxString uri = RequestUri(action);
        const bool byProgram = self->IsProgramNavigation(uri) && !webkit_navigation_action_is_redirect(action);
        // Once only: a later page may not reuse the program's permission.
        if (byProgram)
            self->m_programUri.clear();
        const PageRequest kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? PageRequest::OpenWindow
                                                                                       : PageRequest::Navigate;
        const Verdict verdict = DecidePageRequest({kind, uri, byProgram, self->CurrentUri(), MenuItem::Other,
                                                   self->m_sites.get(), self->m_timeClosed});
        const bool fromHistory = kind == PageRequest::Navigate && webkit_navigation_action_get_navigation_type(action) ==
                                                                      WEBKIT_NAVIGATION_TYPE_BACK_FORWARD;
        const EngineAnswer answer = AnswerEngine(
            verdict, {kind, uri, byProgram, fromHistory, self->m_filterReady, self->m_filterFailed});
        if (answer == EngineAnswer::LetFilterStop && webkit_navigation_action_is_redirect(action))
            self->m_blockedRedirect = uri;  // the failure will name where the redirect came from
        if (answer == EngineAnswer::Go || answer == EngineAnswer::LetFilterStop) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        if (answer == EngineAnswer::ShowBlockPage)
            self->ShowBlocked(uri);
        else if (answer == EngineAnswer::OpenHere)
            self->OpenHere(uri);
        else if (answer == EngineAnswer::RunCommand && self->m_browser.m_command)
            self->m_wxView->CallAfter([self, uri] { self->m_browser.m_command(ProgramCommandOf(uri)); });
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        if (IsDownload(WEBKIT_RESPONSE_POLICY_DECISION(decision)) && Refused(PageRequest::Download)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

bool EngineLock::IsDownload(WebKitResponsePolicyDecision* decision)
{
    if (!webkit_response_policy_decision_is_mime_type_supported(decision))
        return true;
    SoupMessageHeaders* headers =
        webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(decision));
    const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    return disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

GtkWidget* EngineLock::Create(WebKitWebView*, WebKitNavigationAction* action, EngineLock* self)
{
    const wxString uri = RequestUri(action);
    const Verdict verdict = DecidePageRequest(
        {.kind = PageRequest::OpenWindow, .uri = uri, .currentUri = self->CurrentUri(), .sites = self->m_sites.get(),
         .timeClosed = self->m_timeClosed});
    if (verdict == Verdict::OpenHere)
        self->OpenHere(uri);
    else if (verdict == Verdict::Block)
        self->ShowBlocked(uri);
    return nullptr;  // no new view: no new window
}

gboolean EngineLock::PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    if (Refused(PageRequest::Permission))
        webkit_permission_request_deny(request);
    else
        webkit_permission_request_allow(request);
    return TRUE;
}

gboolean EngineLock::QueryPermission(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer)
{
    webkit_permission_state_query_finish(query, Refused(PageRequest::Permission) ? WEBKIT_PERMISSION_STATE_DENIED
                                                                                  : WEBKIT_PERMISSION_STATE_PROMPT);
    return TRUE;
}

gboolean EngineLock::Print(WebKitWebView*, WebKitPrintOperation*, gpointer)
{
    return Refused(PageRequest::Print);  // TRUE: handled, so no print dialog
}

gboolean EngineLock::ChooseFile(WebKitWebView*, WebKitFileChooserRequest* request, gpointer)
{
    if (!Refused(PageRequest::ChooseFile))
        return FALSE;
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}

gboolean EngineLock::ChooseColour(WebKitWebView*, WebKitColorChooserRequest* request, GdkRectangle*, gpointer)
{
    if (!Refused(PageRequest::ChooseColour))
        return FALSE;
    webkit_color_chooser_request_cancel(request);
    return TRUE;
}

gboolean EngineLock::EnterFullscreen(WebKitWebView*, gpointer)
{
    return Refused(PageRequest::Fullscreen);
}

gboolean EngineLock::ShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer)
{
    if (!Refused(PageRequest::Notification))
        return FALSE;
    webkit_notification_close(notification);
    return TRUE;
}

void EngineLock::CloseRequested(WebKitWebView*, EngineLock* self)
{
    // window.close() on the one window: the program, not the page, decides when it ends.
    if (!Refused(PageRequest::CloseWindow))
        wxGetTopLevelParent(self->m_wxView)->Close();
}

gboolean EngineLock::MessageFromPage(GObject*, WebKitUserMessage*, gpointer)
{
    // Refused as unhandled: the engine answers the sender with an error.
    return !Refused(PageRequest::MessageToProgram);
}

gboolean EngineLock::ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, EngineLock* self)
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

void EngineLock::LoadChanged(WebKitWebView*, WebKitLoadEvent event, EngineLock* self)
{
    if (event == WEBKIT_LOAD_COMMITTED) {
        self->m_hasCommitted = true;
        // A new page: its videos tell when they start.
        self->m_videoPlaying = false;
        if (self->m_videoQuestion) {
            g_cancellable_cancel(self->m_videoQuestion);
            g_clear_object(&self->m_videoQuestion);
        }
        self->m_dialogGuard.OnNewPage();
        self->ReleaseDialog();
    }
}

void EngineLock::ResponsivenessChanged(WebKitWebView* view, GParamSpec*, EngineLock* self)
{
    if (webkit_web_view_get_is_web_process_responsive(view))
        self->m_unresponsiveWatch.Stop();
    else
        self->m_unresponsiveWatch.StartOnce(kUnresponsiveLimitMs);
}

MenuItem EngineLock::ItemOf(WebKitContextMenuItem* item)
{
    switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK: return MenuItem::Back;
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD: return MenuItem::Forward;
    case WEBKIT_CONTEXT_MENU_ACTION_STOP: return MenuItem::Stop;
    case WEBKIT_CONTEXT_MENU_ACTION_RELOAD: return MenuItem::Reload;
    case WEBKIT_CONTEXT_MENU_ACTION_CUT: return MenuItem::Cut;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY: return MenuItem::Copy;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT: return MenuItem::Paste;
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE: return MenuItem::Delete;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: return MenuItem::SelectAll;
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR: return MenuItem::Spelling;
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE: return MenuItem::InputMethods;
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI: return MenuItem::Emoji;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK: return MenuItem::OpenLink;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD: return MenuItem::CopyLinkAddress;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD: return MenuItem::CopyImage;
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY:
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE:
    case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE: return MenuItem::MediaControl;
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW: return MenuItem::OpenInNewWindow;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK: return MenuItem::Download;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return MenuItem::Inspect;
    default: return MenuItem::Other;
    }
}

gboolean EngineLock::ContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    // Remove what the page must not offer, then tidy the separators left over.
    GList* items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList* entry = items; entry; entry = entry->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
        if (!webkit_context_menu_item_is_separator(item) &&
            DecidePageRequest({.kind = PageRequest::MenuItem, .item = ItemOf(item)}) == Verdict::Refuse)
            webkit_context_menu_remove(menu, item);
    }
    g_list_free(items);

    bool previousWasSeparator = true;
    items = g_list_copy(webkit_context_menu_get_items(menu));
    for (GList* entry = items; entry; entry = entry->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
        const bool separator = webkit_context_menu_item_is_separator(item);
        if (separator && (previousWasSeparator || !entry->next))
            webkit_context_menu_remove(menu, item);
        else
            previousWasSeparator = separator;
    }
    g_list_free(items);

    // An empty menu is no menu.
    return webkit_context_menu_get_n_items(menu) == 0;
}

void EngineLock::WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, EngineLock* self)
{
    // Ended by the program itself when a page held the child: a new load follows.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        self->Recover();
}

gboolean EngineLock::KeyPress(GtkWidget* view, GdkEventKey* event, gpointer)
{
    // The menus' shortcuts come before the page: the engine passes a key on
    // only once the page has seen it, and a busy page never does.
    GtkWidget* window = gtk_widget_get_toplevel(view);
    return GTK_IS_WINDOW(window) && gtk_window_activate_key(GTK_WINDOW(window), event);
}

gboolean EngineLock::Input(GtkWidget*, GdkEvent*, EngineLock* self)
{
    if (self->m_browser.m_input)
        self->m_browser.m_input();
    return FALSE;  // the page still gets it
}

bool EngineLock::PlayingMedia()
{
    // A silent video plays no audio. The page tells when one starts; while
    // one plays it is also asked, in the program's world, and answers for next
    // time: a video taken out of the page stops without a word.
    if (m_videoPlaying && !m_videoQuestion && m_hasCommitted) {
        m_videoQuestion = g_cancellable_new();
        webkit_web_view_evaluate_javascript(
            m_view, "Array.prototype.some.call(document.querySelectorAll('video'), v => !v.paused && !v.ended)", -1,
            kMediaWorld, nullptr, m_videoQuestion, &EngineLock::VideoAnswered, this);
    }
    return webkit_web_view_is_playing_audio(m_view) || m_videoPlaying;
}

void EngineLock::VideoAnswered(GObject* view, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    if (!cancelled) {
        auto* self = static_cast<EngineLock*>(data);
        g_clear_object(&self->m_videoQuestion);
        self->m_videoPlaying = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
    }
    if (value)
        g_object_unref(value);
}

void EngineLock::VideoTold(WebKitUserContentManager*, WebKitJavascriptResult* result, EngineLock* self)
{
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    self->m_videoPlaying = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
}

void EngineLock::SiteIcon(const wxString& pageUri, std::function<void(const wxImage&)> done)
{
    WebKitFaviconDatabase* icons = webkit_web_context_get_favicon_database(webkit_web_view_get_context(m_view));
    if (!icons) {
        done(wxImage());
        return;
    }
    webkit_favicon_database_get_favicon(icons, pageUri.utf8_str(), m_iconRequests, &EngineLock::IconFound,
                                        new std::function<void(const wxImage&)>(std::move(done)));
}

void EngineLock::IconFound(GObject* database, GAsyncResult* result, gpointer request)
{
    std::unique_ptr<std::function<void(const wxImage&)>> done(static_cast<std::function<void(const wxImage&)>*>(request));
    GError* error = nullptr;
    cairo_surface_t* surface =
        webkit_favicon_database_get_favicon_finish(WEBKIT_FAVICON_DATABASE(database), result, &error);
    const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    wxImage icon;
    if (surface) {
        const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        if (GdkPixbuf* pixbuf = width > 0 && height > 0 ? gdk_pixbuf_get_from_surface(surface, 0, 0, width, height)
                                                        : nullptr) {
            icon = ImageOfPixbuf(pixbuf);
            g_object_unref(pixbuf);
        }
        cairo_surface_destroy(surface);
    }
    if (!cancelled)  // else the browser that asked is gone
        (*done)(icon);
}

void EngineLock::DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    if (Refused(PageRequest::Download))
        webkit_download_cancel(download);
}

void WebBrowser::Prepare(const wxString& firstAddress)
{
    EngineLock::ConfigureEngine();
    // The host is looked up while the window is built rather than once the
    // page's process has started; asking also starts the engine's network process.
    // A web address's site rule is its host; other pages have none.
    if (const wxString host = SiteRuleFor(ResolveAddress(firstAddress)); !host.empty())
        webkit_web_context_prefetch_dns(webkit_web_context_get_default(), host.utf8_str());
}

WebBrowser::WebBrowser(wxWindow* parent, const wxString& firstAddress)
{
    // The view starts on its first page: no blank page to load and replace first.
    const wxString first = ResolveAddress(firstAddress);
    EngineLock::ConfigureEngine();
    m_view = wxWebView::New(parent, wxID_ANY, first);
    m_engine = std::make_unique<EngineLock>(*this, m_view, first);
    EngineLock::OpenIcons();
    m_view->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, [this](wxWebViewEvent& event) {
        // The engine empties the title as the next document comes in, before
        // it says so: that is no title of the shown one. The next one's
        // arrival is reported below, titled or not.
        if (m_titleChange && !event.GetString().empty())
            m_titleChange(event.GetString());
    });
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATED, [this](wxWebViewEvent& event) {
        // A document without a title never raises a title change of its own.
        event.Skip();
        m_shown = m_view->GetCurrentURL();
        if (m_titleChange)
            m_titleChange(m_view->GetCurrentTitle());
    });
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::Navigate(const wxString& address)
{
    m_engine->LoadFromProgram(ResolveAddress(address));
}

wxString WebBrowser::ShownAddress() const
{
    return m_shown;
}

wxString WebBrowser::LocationName() const
{
    const wxString title = m_view->GetCurrentTitle();
    return title.empty() ? m_view->GetCurrentURL() : title;
}

void WebBrowser::SetTitleChangeHandler(std::function<void(const wxString&)> handler)
{
    m_titleChange = std::move(handler);
}

void WebBrowser::SetCommandHandler(std::function<void(const wxString&)> handler)
{
    m_command = std::move(handler);
}

void WebBrowser::SetBlockedHandler(std::function<void(const wxString&)> handler)
{
    m_blocked = std::move(handler);
}

void WebBrowser::SetSiteLimits(std::shared_ptr<const SiteLimits> limits)
{
    m_engine->SetSiteLimits(std::move(limits));
}

void WebBrowser::SetTimeClosed(bool closed)
{
    m_engine->SetTimeClosed(closed);
}

void WebBrowser::SetInputHandler(std::function<void()> handler)
{
    m_input = std::move(handler);
}

bool WebBrowser::PlayingMedia()
{
    return m_engine->PlayingMedia();
}

void WebBrowser::SiteIcon(const wxString& pageUri, std::function<void(const wxImage&)> done)
{
    m_engine->SiteIcon(pageUri, std::move(done));
}

bool WebBrowser::SiteLimitsInForce() const
{
    return m_engine->SiteLimitsInForce();
}
