// The engine's own reading of the addresses a parent may type, against the
// program's: each address is handed to a bare view, and the address the engine
// reports at its first navigation decision is what it would go to. Every
// decision is refused, so nothing is ever requested.
#include "core/AddressCases.h"
#include "support/UiTesting.h"
#include "web/WebAddress.h"

#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// What the engine did with the last address: the address it decided on, or
// that it failed without asking.
struct EngineAnswer
{
    bool answered = false;
    bool decided = false;
    std::string uri;
};

gboolean Decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, EngineAnswer* answer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // The blank page the engine's own URL parser is asked in.
        if (uri == "about:blank") {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        if (!answer->answered)
            *answer = {true, true, uri};
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

std::string ScriptString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            quoted += escape;
            continue;
        }
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

gboolean Failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, EngineAnswer* answer)
{
    if (!answer->answered)
        *answer = {true, false, uri ? uri : ""};
    return TRUE;
}

class EngineAddressesTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Should a decision ever get through, only a closed loopback port would be reached.
        const char* const local[] = {"127.0.0.0/8", "::1", nullptr};
        std::unique_ptr<WebKitNetworkProxySettings, void (*)(WebKitNetworkProxySettings*)> proxy(
            webkit_network_proxy_settings_new("http://127.0.0.1:9", local), webkit_network_proxy_settings_free);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        webkit_web_context_set_network_proxy_settings(webkit_web_context_get_default(),
                                                      WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy.get());
        G_GNUC_END_IGNORE_DEPRECATIONS
        view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
        g_signal_connect(view, "decide-policy", G_CALLBACK(Decide), &answer);
        g_signal_connect(view, "load-failed", G_CALLBACK(Failed), &answer);
        webkit_web_view_load_uri(view, "about:blank");
        ASSERT_TRUE(RunUntil([&] { return !webkit_web_view_is_loading(view) &&
                                          webkit_web_view_get_uri(view) != nullptr; }));
    }

    void TearDown() override
    {
        g_object_unref(view);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        webkit_web_context_set_network_proxy_settings(webkit_web_context_get_default(),
                                                      WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
        G_GNUC_END_IGNORE_DEPRECATIONS
        UiTest::TearDown();
    }

    // The engine's answer for an address.
    EngineAnswer Load(const char* address)
    {
        answer = {};
        webkit_web_view_load_uri(view, address);
        RunUntil([&] { return answer.answered; }, 5000);
        return answer;
    }

    // Whether the engine's URL parser, the one its navigation uses, takes the address.
    bool EngineParses(const std::string& address)
    {
        const std::string script =
            "(() => { try { new URL(" + ScriptString(address) + "); return true; } catch (e) { return false; } })()";
        struct Result
        {
            bool done = false;
            bool parses = false;
        } result;
        webkit_web_view_evaluate_javascript(
            view, script.c_str(), -1, nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* finished, gpointer data) {
                auto* result = static_cast<Result*>(data);
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), finished,
                                                                                  nullptr)) {
                    result->parses = jsc_value_to_boolean(value);
                    g_object_unref(value);
                }
                result->done = true;
            },
            &result);
        EXPECT_TRUE(RunUntil([&] { return result.done; }));
        return result.parses;
    }

    WebKitWebView* view = nullptr;
    EngineAnswer answer;
};

TEST_F(EngineAddressesTest, TheProgramReadsEveryAddressAsTheEngineDoes)
{
    for (const AddressCase& c : kAddressCases) {
        SCOPED_TRACE(c.typed);
        const WebAddress read = ReadWebAddress(c.typed);
        const EngineAnswer engine = Load(c.typed);
        if (!c.host) {
            // The engine hands such an address on as it was written, and cannot open it.
            EXPECT_FALSE(engine.decided && EngineParses(engine.uri)) << "the engine goes to " << engine.uri;
            EXPECT_FALSE(read.ok) << "the program reads " << read.Href();
            continue;
        }
        ASSERT_TRUE(engine.decided && EngineParses(engine.uri)) << "the engine does not go there";
        EXPECT_EQ(engine.uri, read.Href()) << "the program reads another address";
        // An address the engine hands back reads as itself.
        EXPECT_EQ(ReadWebAddress(engine.uri).Href(), engine.uri);
    }
}

} // namespace
