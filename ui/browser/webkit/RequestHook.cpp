#include "browser/webkit/RequestHook.h"

#include "info/ApplicationInfo.h"

#include <webkit2/webkit2.h>

namespace {

WebKitWebContext* g_context = nullptr;
bool g_safeSearch = true;

// Each page's process is given the setting as it starts.
void InitializeExtensions(WebKitWebContext* context, gpointer)
{
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new(RequestHook::StartingData, gboolean(g_safeSearch)));
}

} // namespace

namespace RequestHook {

void Install(bool safeSearch)
{
    if (g_context)
        return;
    WebKitWebContext* context = g_context = webkit_web_context_get_default();
    g_safeSearch = safeSearch;
    // Named before the first process starts: the engine keeps to this folder
    // (seen: the one wxWidgets names as each process starts is not used) and
    // shows it, read-only, inside the sandbox.
    webkit_web_context_set_web_extensions_directory(context, ApplicationInfo::WebExtensionsFolder().utf8_str());
    // After wxWidgets' own handler, which hands the processes data of its own
    // (for an extension that is not in this folder).
    g_signal_connect_after(context, "initialize-web-extensions", G_CALLBACK(InitializeExtensions), nullptr);
}

void SetSafeSearch(bool on)
{
    if (!g_context || on == g_safeSearch)
        return;
    g_safeSearch = on;
    webkit_web_context_send_message_to_all_extensions(
        g_context, webkit_user_message_new(SafeSearchMessage, g_variant_new_boolean(on)));
}

} // namespace RequestHook
