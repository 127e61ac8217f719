#include "ui/browser/WebBrowser.h"

#include "ui/browser/Address.h"

#include <wx/webview.h>

#ifdef __WXGTK__
#include <cstdlib>
#include <glob.h>
#include <webkit2/webkit2.h>
#endif

namespace {

// Shown when the page's process keeps dying, instead of reloading it forever.
const char* const kFriendlyPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Oops! This page stopped working</title></head>"
    "<body style='font-family: sans-serif; background: #eaf5ff; color: #223; text-align: center; padding-top: 3em'>"
    "<h1 style='color: #1f6fc2'>Oops! This page stopped working.</h1>"
    "<p style='font-size: 1.3em'>Ask a grown-up for help, or press Ctrl and H together to see the help page.</p>"
    "</body></html>";

} // namespace

#ifdef __WXGTK__

// The WebKitGTK side of the page policy: each engine callback asks
// DecidePageRequest and does what it says.
class EngineLock
{
public:
    static void Apply(WebBrowser* browser);
    static void Release(WebBrowser* browser);

private:
    static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer browser);
    static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction* action, gpointer browser);
    static gboolean PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer);
    static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);
    static void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer browser);
    static void DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);

    static wxString RequestUri(WebKitNavigationAction* action)
    {
        return wxString::FromUTF8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    }
    static bool IsDownload(WebKitResponsePolicyDecision* decision);
    static MenuItem ItemOf(WebKitContextMenuItem* item);
};

namespace {

// Without a GPU, WebKit's compositing runs on the CPU and costs memory and a
// burst of work after every load, for nothing a child would see.
bool HasGpuRenderNode()
{
    glob_t found{};
    const bool any = ::glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

// Must run before the first web view exists: WebKit reads it once.
void ConfigureEngine()
{
    if (!HasGpuRenderNode())
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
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

} // namespace

void EngineLock::Apply(WebBrowser* browser)
{
    auto* view = static_cast<WebKitWebView*>(browser->m_view->GetNativeBackend());

    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    browser->m_view->EnableAccessToDevTools(false);

    TakeOverSignal(view, "create", browser->m_view, &EngineLock::Create, browser);
    TakeOverSignal(view, "decide-policy", browser->m_view, &EngineLock::DecidePolicy, browser);
    g_signal_connect(view, "permission-request", G_CALLBACK(&EngineLock::PermissionRequest), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(&EngineLock::ContextMenu), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&EngineLock::WebProcessTerminated), browser);

    // Links and files dropped from elsewhere would navigate the page.
    gtk_drag_dest_unset(GTK_WIDGET(view));

    // Downloads start on the context that all views share: connect only once.
    static bool downloadsRefused = false;
    if (!downloadsRefused) {
        downloadsRefused = true;
        g_signal_connect(webkit_web_view_get_context(view), "download-started",
                         G_CALLBACK(&EngineLock::DownloadStarted), nullptr);
    }
}

void EngineLock::Release(WebBrowser* browser)
{
    g_signal_handlers_disconnect_by_data(browser->m_view->GetNativeBackend(), browser);
}

gboolean EngineLock::DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data)
{
    auto* browser = static_cast<WebBrowser*>(data);
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const wxString uri = RequestUri(action);
        const PageRequest kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? PageRequest::OpenWindow
                                                                                       : PageRequest::Navigate;
        const Verdict verdict = DecidePageRequest({kind, uri, browser->AskedByProgram(uri)});
        if (verdict == Verdict::Allow) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
            if (verdict == Verdict::OpenHere)
                browser->OpenHere(uri);
        }
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        if (IsDownload(WEBKIT_RESPONSE_POLICY_DECISION(decision)) &&
            DecidePageRequest({.kind = PageRequest::Download}) == Verdict::Refuse) {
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

GtkWidget* EngineLock::Create(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
{
    auto* browser = static_cast<WebBrowser*>(data);
    const wxString uri = RequestUri(action);
    if (DecidePageRequest({PageRequest::OpenWindow, uri, browser->AskedByProgram(uri)}) == Verdict::OpenHere)
        browser->OpenHere(uri);
    return nullptr;  // no new view: no new window
}

gboolean EngineLock::PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    if (DecidePageRequest({.kind = PageRequest::Permission}) == Verdict::Allow)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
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

void EngineLock::WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        static_cast<WebBrowser*>(data)->Recover();
}

void EngineLock::DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    if (DecidePageRequest({.kind = PageRequest::Download}) == Verdict::Refuse)
        webkit_download_cancel(download);
}

#endif // __WXGTK__

WebBrowser::WebBrowser(wxWindow* parent)
    : m_view((ConfigureEngine(), wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr)))
{
#ifdef __WXGTK__
    EngineLock::Apply(this);
#endif
    m_view->Bind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebBrowser::OnTitleChanged, this);
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATED, &WebBrowser::OnNavigated, this);
}

WebBrowser::~WebBrowser()
{
    // The view outlives this object by a moment; nothing may call back into it.
#ifdef __WXGTK__
    EngineLock::Release(this);
#endif
    m_view->Unbind(wxEVT_WEBVIEW_TITLE_CHANGED, &WebBrowser::OnTitleChanged, this);
    m_view->Unbind(wxEVT_WEBVIEW_NAVIGATED, &WebBrowser::OnNavigated, this);
}

void WebBrowser::Navigate(const wxString& address)
{
    const wxString uri = ResolveAddress(address);
    m_programUris.insert(uri);
    m_view->LoadURL(uri);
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

void WebBrowser::OpenHere(const wxString& uri)
{
    // Not from inside the engine's callback: it is still deciding about the old request.
    m_view->CallAfter([this, uri] { m_view->LoadURL(uri); });
}

void WebBrowser::Recover()
{
    if (m_crashGuard.OnProcessDied(CrashGuard::Clock::now()) == CrashGuard::Action::ShowFriendlyPage) {
        m_view->CallAfter([this] { m_view->SetPage(kFriendlyPage, wxString()); });
        return;
    }
    const wxString uri = m_view->GetCurrentURL();
    m_view->CallAfter([this, uri] { m_view->LoadURL(uri.empty() ? wxString("about:blank") : uri); });
}

void WebBrowser::OnTitleChanged(wxWebViewEvent& event)
{
    if (m_titleChange)
        m_titleChange(event.GetString());
}

void WebBrowser::OnNavigated(wxWebViewEvent& event)
{
    // A document without a title never raises a title change of its own.
    event.Skip();
    if (m_titleChange)
        m_titleChange(m_view->GetCurrentTitle());
}
