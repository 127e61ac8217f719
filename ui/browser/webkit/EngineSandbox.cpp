#include "browser/webkit/EngineSandbox.h"

#include "web/SandboxCheck.h"

#include <wx/intl.h>

#include <exception>
#include <future>
#include <optional>

#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

namespace {

std::future<SandboxCheck> g_check;
std::optional<SandboxCheck> g_result;

// The screen readers' bus as the engine finds it first: named in the
// environment, or on the X display's root window.
std::string AccessibilityBus()
{
    if (const char* named = g_getenv("AT_SPI_BUS_ADDRESS"); named && *named)
        return named;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return {};
    GdkAtom type;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    std::string address;
    if (gdk_property_get(gdk_get_default_root_window(), gdk_atom_intern_static_string("AT_SPI_BUS"),
                         GDK_TARGET_STRING, 0, 1024, FALSE, &type, &format, &length, &data) &&
        data && format == 8)
        address.assign(reinterpret_cast<const char*>(data), size_t(length));
    g_free(data);
    return address;
}

} // namespace

namespace EngineSandbox {

void StartCheck()
{
    // About 70 ms as an ordinary user: it runs beside the window's construction.
    if (!g_check.valid() && !g_result)
        g_check = std::async(std::launch::async, [bus = AccessibilityBus()] { return CheckSandbox(RunCommand, bus); });
}

void Apply()
{
    if (g_result)
        return;
    StartCheck();
    try {
        g_result = g_check.get();
    } catch (const std::exception& error) {
        // Whatever went wrong, the engine is not asked to try: it would end the program.
        g_result = SandboxCheck{false, wxString::Format(_("Web pages run without their sandbox on this computer: %s"),
                                                        wxString::FromUTF8(error.what()))};
    }
    if (!g_result->usable) {
        // The engine would try all the same, fail, and end the program.
        g_unsetenv("WEBKIT_FORCE_SANDBOX");
        g_printerr("%s\n", g_result->reason.utf8_str().data());
    }
    // No folder needs adding: the engine shows the request hook's folder to the
    // processes itself, and local pages (the help page) are read by its
    // network process, which runs outside the sandbox.
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), g_result->usable);
}

wxString Problem()
{
    return g_result ? g_result->reason : wxString();
}

} // namespace EngineSandbox
