// The program's web process extension: loaded by the engine into every
// page's process, it sees each request (a redirect too) before it leaves and
// puts search and video sites in their strict modes. It links nothing of the
// program but the safe-search table, and tells the program nothing.
#include "browser/webkit/RequestHook.h"
#include "web/SafeSearch.h"

#include <webkit2/webkit-web-extension.h>

namespace {

// On until the program says otherwise: a process started without word is strict.
bool g_safeSearch = true;

gboolean SendRequest(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer)
{
    const char* asked = webkit_uri_request_get_uri(request);
    if (!asked)
        return FALSE;
    const SafeRequest safe = SafeSearchRequest(asked, g_safeSearch);
    if (safe.uri != asked)
        webkit_uri_request_set_uri(request, safe.uri.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request))
        for (const auto& [name, value] : safe.headers)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    return FALSE;  // the request goes on, changed or not
}

void PageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect(page, "send-request", G_CALLBACK(SendRequest), nullptr);
}

gboolean MessageReceived(WebKitWebExtension*, WebKitUserMessage* message, gpointer)
{
    if (g_strcmp0(webkit_user_message_get_name(message), RequestHook::SafeSearchMessage) != 0)
        return FALSE;
    GVariant* on = webkit_user_message_get_parameters(message);
    if (on && g_variant_is_of_type(on, G_VARIANT_TYPE_BOOLEAN))
        g_safeSearch = g_variant_get_boolean(on);
    return TRUE;
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* data)
{
    auto* starting = const_cast<GVariant*>(data);
    if (starting && g_variant_is_of_type(starting, G_VARIANT_TYPE(RequestHook::StartingData))) {
        gboolean on = TRUE;
        g_variant_get(starting, RequestHook::StartingData, &on);
        g_safeSearch = on;
    }
    g_signal_connect(extension, "page-created", G_CALLBACK(PageCreated), nullptr);
    g_signal_connect(extension, "user-message-received", G_CALLBACK(MessageReceived), nullptr);
}
