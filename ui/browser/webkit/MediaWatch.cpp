#include "browser/webkit/MediaWatch.h"

#include <webkit2/webkit2.h>

namespace {

constexpr const char* kMediaWorld = "skyquill-media";
constexpr const char* kMessageHandler = "skyquillMedia";
constexpr const char* kAnyVideoPlays =
    "Array.prototype.some.call(document.querySelectorAll('video'), v => !v.paused && !v.ended)";
constexpr const char* kVideoWatch = R"(
(function () {
    const tell = () => window.webkit.messageHandlers.skyquillMedia.postMessage(
        Array.prototype.some.call(document.querySelectorAll('video'), v => !v.paused && !v.ended));
    for (const type of ['play', 'playing', 'pause', 'ended', 'emptied'])
        document.addEventListener(type, tell, true);
    window.addEventListener('pageshow', tell);
})();
)";

bool IsTrue(JSCValue* value)
{
    return value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
}

} // namespace

struct MediaWatch::Engine
{
    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, MediaWatch* self)
    {
        if (event != WEBKIT_LOAD_COMMITTED)
            return;
        // A new page: its videos tell when they start.
        self->m_hasCommitted = true;
        self->m_videoPlaying = false;
        self->m_question.Cancel();
    }

    static void Told(WebKitUserContentManager*, WebKitJavascriptResult* result, MediaWatch* self)
    {
        self->m_videoPlaying = IsTrue(webkit_javascript_result_get_js_value(result));
    }

    static void Answered(GObject* view, GAsyncResult* result, gpointer data)
    {
        CallError error;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.Out());
        if (!error.Cancelled()) {
            auto* self = static_cast<MediaWatch*>(data);
            self->m_question.Done();
            self->m_videoPlaying = IsTrue(value);
        }
        if (value)
            g_object_unref(value);
    }
};

MediaWatch::MediaWatch(WebKitWebView* view) : m_view(view)
{
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&Engine::LoadChanged), this);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kMessageHandler, kMediaWorld);
    g_signal_connect(content, "script-message-received::skyquillMedia", G_CALLBACK(&Engine::Told), this);
    WebKitUserScript* watch = webkit_user_script_new_for_world(kVideoWatch, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                               kMediaWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, watch);
    webkit_user_script_unref(watch);
}

MediaWatch::~MediaWatch()
{
    g_signal_handlers_disconnect_by_data(m_view, this);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view);
    g_signal_handlers_disconnect_by_data(content, this);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content, kMessageHandler, kMediaWorld);
}

bool MediaWatch::Playing()
{
    if (m_videoPlaying && !m_question.Pending() && m_hasCommitted)
        webkit_web_view_evaluate_javascript(m_view, kAnyVideoPlays, -1, kMediaWorld, nullptr, m_question.Start(),
                                            &Engine::Answered, this);
    return webkit_web_view_is_playing_audio(m_view) || m_videoPlaying;
}
