#include "browser/webkit/EngineSandbox.h"

#include "web/SandboxCheck.h"

#include <future>
#include <optional>

#include <webkit2/webkit2.h>

namespace {

std::future<SandboxCheck> g_check;
std::optional<SandboxCheck> g_result;

} // namespace

namespace EngineSandbox {

void StartCheck()
{
    // About 70 ms as an ordinary user: it runs beside the window's construction.
    if (!g_check.valid() && !g_result)
        g_check = std::async(std::launch::async, [] { return CheckSandbox(); });
}

void Apply()
{
    if (g_result)
        return;
    StartCheck();
    g_result = g_check.get();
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
