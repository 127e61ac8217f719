// Every signal by which the engine asks the program something, and every
// switch of the engine, has a decision here. The engine is asked at run time
// for what it has, so one added by a newer engine fails these tests until
// somebody decides it.
#include "Program.h"
#include "support/UiTesting.h"
#include "web/PagePolicy.h"
#include "browser/WebBrowser.h"
#include "support/Processes.h"
#include "web/SandboxCheck.h"

#include <wx/frame.h>
#include <wx/webview.h>

#include <webkit2/webkit2.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

enum class Role
{
    Notice,   // tells what happened; nothing to decide
    Decided,  // the program answers each request by the page policy
    Refused,  // the program's handler refuses it
    Allowed,  // the engine's own handling stays inside the page
};

struct SignalDecision
{
    Role role;
    std::optional<PageRequest> kind;  // what the page policy is asked
};

const std::map<std::string, SignalDecision> kViewSignals = {
    {"create", {Role::Decided, PageRequest::OpenWindow}},
    {"decide-policy", {Role::Decided, PageRequest::Navigate}},
    {"context-menu", {Role::Decided, PageRequest::MenuItem}},
    {"script-dialog", {Role::Decided, PageRequest::ScriptDialog}},
    {"permission-request", {Role::Refused, PageRequest::Permission}},
    {"query-permission-state", {Role::Refused, PageRequest::Permission}},
    {"print", {Role::Refused, PageRequest::Print}},
    {"run-file-chooser", {Role::Refused, PageRequest::ChooseFile}},
    {"run-color-chooser", {Role::Refused, PageRequest::ChooseColour}},
    {"enter-fullscreen", {Role::Refused, PageRequest::Fullscreen}},
    {"show-notification", {Role::Refused, PageRequest::Notification}},
    {"close", {Role::Refused, PageRequest::CloseWindow}},
    {"user-message-received", {Role::Refused, PageRequest::MessageToProgram}},
    {"show-option-menu", {Role::Allowed, PageRequest::SelectPopup}},
    {"authenticate", {Role::Allowed, PageRequest::Authenticate}},
    {"leave-fullscreen", {Role::Notice, {}}},
    {"load-changed", {Role::Notice, {}}},
    {"load-failed", {Role::Notice, {}}},
    {"load-failed-with-tls-errors", {Role::Notice, {}}},  // no exception is made: the engine's error page
    {"ready-to-show", {Role::Notice, {}}},                // only for views the program creates: none
    {"run-as-modal", {Role::Notice, {}}},                 // likewise
    {"mouse-target-changed", {Role::Notice, {}}},
    {"resource-load-started", {Role::Notice, {}}},
    {"context-menu-dismissed", {Role::Notice, {}}},
    {"submit-form", {Role::Notice, {}}},
    {"insecure-content-detected", {Role::Notice, {}}},
    {"web-process-crashed", {Role::Notice, {}}},
    {"web-process-terminated", {Role::Notice, {}}},  // the page is brought back
};

const std::map<std::string, SignalDecision> kContextSignals = {
    {"download-started", {Role::Refused, PageRequest::Download}},
    {"user-message-received", {Role::Refused, PageRequest::MessageToProgram}},
    {"automation-started", {Role::Notice, {}}},  // automation is not allowed, so it never starts
    {"initialize-web-extensions", {Role::Decided, {}}},  // each page's process gets the request hook's setting
    {"initialize-notification-permissions", {Role::Notice, {}}},  // every request is refused anyway
};

// The program's own world in each page tells it when a video starts or stops;
// the page's scripts have no handler to send to.
const std::map<std::string, SignalDecision> kContentSignals = {
    {"script-message-received", {Role::Notice, {}}},
    {"script-message-with-reply-received", {Role::Notice, {}}},  // only for handlers that reply: none
};

// A switch the policy sets, or one left to the engine because what it does
// stays inside the page (fonts, scripts, media, caches).
const std::map<std::string, std::optional<bool>> kSwitches = {
    {"enable-developer-extras", false},
    {"javascript-can-open-windows-automatically", false},
    {"javascript-can-access-clipboard", false},
    {"enable-fullscreen", false},
    {"allow-file-access-from-file-urls", false},
    {"allow-universal-access-from-file-urls", false},
    {"enable-media-stream", false},
    {"enable-mock-capture-devices", false},
    {"enable-webrtc", false},
    {"allow-top-navigation-to-data-urls", false},
    {"enable-write-console-messages-to-stdout", false},
    {"disable-web-security", false},
    {"allow-modal-dialogs", false},
    {"enable-plugins", false},
    {"enable-java", false},
    {"enable-private-browsing", false},
    {"enable-javascript", {}}, {"auto-load-images", {}}, {"load-icons-ignoring-image-load-setting", {}},
    {"enable-offline-web-application-cache", {}}, {"enable-html5-local-storage", {}},
    {"enable-html5-database", {}}, {"enable-xss-auditor", {}}, {"enable-frame-flattening", {}},
    {"enable-hyperlink-auditing", {}}, {"default-font-family", {}}, {"monospace-font-family", {}},
    {"serif-font-family", {}}, {"sans-serif-font-family", {}}, {"cursive-font-family", {}},
    {"fantasy-font-family", {}}, {"pictograph-font-family", {}}, {"default-font-size", {}},
    {"default-monospace-font-size", {}}, {"minimum-font-size", {}}, {"default-charset", {}},
    {"enable-resizable-text-areas", {}}, {"enable-tabs-to-links", {}}, {"enable-dns-prefetching", {}},
    {"enable-caret-browsing", {}}, {"print-backgrounds", {}}, {"enable-webaudio", {}}, {"enable-webgl", {}},
    {"zoom-text-only", {}}, {"media-playback-requires-user-gesture", {}}, {"media-playback-allows-inline", {}},
    {"draw-compositing-indicators", {}}, {"enable-site-specific-quirks", {}}, {"enable-page-cache", {}},
    {"user-agent", {}}, {"enable-smooth-scrolling", {}}, {"enable-accelerated-2d-canvas", {}},
    {"enable-2d-canvas-acceleration", {}}, {"enable-spatial-navigation", {}}, {"enable-mediasource", {}},
    {"enable-encrypted-media", {}}, {"enable-media-capabilities", {}}, {"hardware-acceleration-policy", {}},
    {"enable-back-forward-navigation-gestures", {}}, {"enable-javascript-markup", {}}, {"enable-media", {}},
    {"media-content-types-requiring-hardware-support", {}}, {"webrtc-udp-ports-range", {}},
};

std::set<std::string> SignalsOf(GType type)
{
    g_type_class_unref(g_type_class_ref(type));
    guint count = 0;
    guint* ids = g_signal_list_ids(type, &count);
    std::set<std::string> names;
    for (guint i = 0; i < count; ++i)
        names.insert(g_signal_name(ids[i]));
    g_free(ids);
    return names;
}

std::set<std::string> NamesOf(const std::map<std::string, SignalDecision>& table)
{
    std::set<std::string> names;
    for (const auto& [name, decision] : table)
        names.insert(name);
    return names;
}

void CheckSignals(gpointer instance, GType type, const std::map<std::string, SignalDecision>& table)
{
    EXPECT_EQ(SignalsOf(type), NamesOf(table)) << "every signal of " << g_type_name(type) << " is decided";
    for (const auto& [name, decision] : table) {
        SCOPED_TRACE(name);
        const bool handled = g_signal_has_handler_pending(instance, g_signal_lookup(name.c_str(), type), 0, FALSE);
        if (decision.role == Role::Refused || decision.role == Role::Decided)
            EXPECT_TRUE(handled) << "the program answers it";
        if (decision.role == Role::Refused)
            EXPECT_EQ(DecidePageRequest({.kind = *decision.kind}), Verdict::Refuse);
        if (decision.role == Role::Allowed)
            EXPECT_EQ(DecidePageRequest({.kind = *decision.kind}), Verdict::Allow);
    }
}

class EngineDecisionsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "engine");
        browser = std::make_unique<WebBrowser>(frame, "about:blank");
        view = static_cast<WebKitWebView*>(browser->Control()->GetNativeBackend());
    }

    void TearDown() override
    {
        browser.reset();
        UiTest::TearDown();
    }

    wxFrame* frame = nullptr;
    std::unique_ptr<WebBrowser> browser;
    WebKitWebView* view = nullptr;
};

TEST_F(EngineDecisionsTest, EverySignalOfTheViewIsDecided)
{
    CheckSignals(view, WEBKIT_TYPE_WEB_VIEW, kViewSignals);
}

TEST_F(EngineDecisionsTest, EverySignalOfTheSharedContextIsDecided)
{
    WebKitWebContext* context = webkit_web_view_get_context(view);
    CheckSignals(context, WEBKIT_TYPE_WEB_CONTEXT, kContextSignals);
    EXPECT_FALSE(webkit_web_context_is_automation_allowed(context));
}

TEST_F(EngineDecisionsTest, EverySignalOfThePagesContentIsDecidedAndThePageReachesNoHandler)
{
    CheckSignals(webkit_web_view_get_user_content_manager(view), WEBKIT_TYPE_USER_CONTENT_MANAGER, kContentSignals);
    wxString reached;
    ASSERT_TRUE(browser->Control()->RunScript(
        "String(!!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.skyquillMedia))",
        &reached));
    EXPECT_EQ(reached, "false") << "the handler is the program's world's alone";
}

// Beside its signals and switches, the engine runs each page's process with
// two guards of the program's: the sandbox and the request hook.
TEST_F(EngineDecisionsTest, PagesProcessesRunInTheSandboxWhereItCanRunAndWithTheRequestHook)
{
    WebKitWebContext* context = webkit_web_view_get_context(view);
    const bool on = webkit_web_context_get_sandbox_enabled(context);
    const wxString problem = WebBrowser::SandboxProblem();
    EXPECT_EQ(on, problem.empty()) << problem;
    // Where bubblewrap runs, only a screen readers' bus that is gone keeps it off.
    if (CheckSandbox().usable)
        EXPECT_TRUE(on || problem.Contains("screen readers' bus")) << problem;

    std::vector<int> pages;
    EXPECT_TRUE(RunUntil([&] { return !(pages = PageProcessesUnder(::getpid())).empty(); }, 10000))
        << "the page's process loaded the request hook";
    for (const int page : pages)
        EXPECT_EQ(CommandOf(ParentOf(page)).ends_with("/bwrap"), on) << "inside bubblewrap where it runs";
}

TEST_F(EngineDecisionsTest, EverySwitchIsDecidedAndSetAsThePolicySays)
{
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    guint count = 0;
    GParamSpec** properties = g_object_class_list_properties(G_OBJECT_GET_CLASS(settings), &count);
    std::set<std::string> names;
    for (guint i = 0; i < count; ++i)
        names.insert(properties[i]->name);
    g_free(properties);

    std::set<std::string> decided;
    for (const auto& [name, value] : kSwitches)
        decided.insert(name);
    EXPECT_EQ(names, decided) << "every switch of the engine is decided";

    for (const auto& [name, value] : kSwitches) {
        if (!value || !names.count(name))
            continue;
        gboolean actual = !*value;
        g_object_get(settings, name.c_str(), &actual, nullptr);
        EXPECT_EQ(bool(actual), *value) << name;
    }
}

} // namespace
