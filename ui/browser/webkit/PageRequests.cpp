#include "browser/webkit/PageRequests.h"

#include <webkit2/webkit2.h>

namespace {

gboolean PermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
{
    if (Refused(PageRequest::Permission))
        webkit_permission_request_deny(request);
    else
        webkit_permission_request_allow(request);
    return TRUE;
}

gboolean QueryPermission(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer)
{
    webkit_permission_state_query_finish(query, Refused(PageRequest::Permission) ? WEBKIT_PERMISSION_STATE_DENIED
                                                                                  : WEBKIT_PERMISSION_STATE_PROMPT);
    return TRUE;
}

gboolean Print(WebKitWebView*, WebKitPrintOperation*, gpointer)
{
    return Refused(PageRequest::Print);  // TRUE: handled, so no print dialog
}

gboolean ChooseFile(WebKitWebView*, WebKitFileChooserRequest* request, gpointer)
{
    if (!Refused(PageRequest::ChooseFile))
        return FALSE;
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}

gboolean ChooseColour(WebKitWebView*, WebKitColorChooserRequest* request, GdkRectangle*, gpointer)
{
    if (!Refused(PageRequest::ChooseColour))
        return FALSE;
    webkit_color_chooser_request_cancel(request);
    return TRUE;
}

gboolean EnterFullscreen(WebKitWebView*, gpointer)
{
    return Refused(PageRequest::Fullscreen);
}

gboolean ShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer)
{
    if (!Refused(PageRequest::Notification))
        return FALSE;
    webkit_notification_close(notification);
    return TRUE;
}

gboolean MessageFromPage(GObject*, WebKitUserMessage*, gpointer)
{
    // Refused as unhandled: the engine answers the sender with an error.
    return !Refused(PageRequest::MessageToProgram);
}

void DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    if (Refused(PageRequest::Download))
        webkit_download_cancel(download);
}

bool IsDownload(WebKitResponsePolicyDecision* decision)
{
    if (!webkit_response_policy_decision_is_mime_type_supported(decision))
        return true;
    SoupMessageHeaders* headers =
        webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(decision));
    const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    return disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

} // namespace

bool RefuseDownload(WebKitResponsePolicyDecision* decision)
{
    if (!IsDownload(decision) || !Refused(PageRequest::Download))
        return false;
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    return true;
}

void AnswerPageRequests(WebKitWebView* view)
{
    g_signal_connect(view, "permission-request", G_CALLBACK(PermissionRequest), nullptr);
    g_signal_connect(view, "query-permission-state", G_CALLBACK(QueryPermission), nullptr);
    g_signal_connect(view, "print", G_CALLBACK(Print), nullptr);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(ChooseFile), nullptr);
    g_signal_connect(view, "run-color-chooser", G_CALLBACK(ChooseColour), nullptr);
    g_signal_connect(view, "enter-fullscreen", G_CALLBACK(EnterFullscreen), nullptr);
    g_signal_connect(view, "show-notification", G_CALLBACK(ShowNotification), nullptr);
    g_signal_connect(view, "user-message-received", G_CALLBACK(MessageFromPage), nullptr);
}

void AnswerEngineRequests(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(DownloadStarted), nullptr);
    g_signal_connect(context, "user-message-received", G_CALLBACK(MessageFromPage), nullptr);
}
