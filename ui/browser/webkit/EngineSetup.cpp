#include "browser/webkit/EngineSetup.h"

#include "browser/webkit/GlibOwned.h"
#include "browser/webkit/PageRequests.h"
#include "common/UserFolders.h"
#include "web/PagePolicy.h"
#include "web/ProgramPages.h"

#include <wx/app.h>
#include <wx/translation.h>

#include <cstdlib>
#include <filesystem>
#include <glob.h>
#include <string>
#include <utility>
#include <webkit2/webkit2.h>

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

// The program's own pages, served from memory.
void ServeProgramPage(WebKitURISchemeRequest* request, gpointer)
{
    const std::string html = ProgramPageHtml(FromUtf8(webkit_uri_scheme_request_get_uri(request))).utf8_string();
    if (html.empty()) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, _("no such page").utf8_str());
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

namespace EngineSetup {

void ConfigureEngine()
{
    static bool configured = false;
    if (std::exchange(configured, true))
        return;
    // Read once, when the first page's process starts.
    if (!HasGpuRenderNode())
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_set_automation_allowed(context, FALSE);
    AnswerEngineRequests(context);
    webkit_web_context_register_uri_scheme(context, ProgramScheme.utf8_str(), ServeProgramPage, nullptr, nullptr);
}

void PrefetchHost(const wxString& host)
{
    if (!host.empty())
        webkit_web_context_prefetch_dns(webkit_web_context_get_default(), host.utf8_str());
}

void OpenIcons()
{
    static bool opened = false;
    if (std::exchange(opened, true))
        return;
    webkit_web_context_set_favicon_database_directory(webkit_web_context_get_default(),
                                                      EngineStorePath("icons").c_str());
    // Where earlier versions kept the icons and filters, which the pages'
    // processes can write: nothing reads them any more.
    wxTheApp->CallAfter([] {
        std::error_code ignored;
        for (const char* old : {"icons", "filters"})
            std::filesystem::remove_all(ProgramPath(UserCacheHome(), old), ignored);
    });
}

void ApplySwitches(WebKitWebView* view)
{
    const EngineSwitches page = PageSwitches();
    g_object_set(webkit_web_view_get_settings(view),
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

} // namespace EngineSetup
