#pragma once

#include "web/PagePolicy.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitResponsePolicyDecision WebKitResponsePolicyDecision;

// The requests a page makes that the policy answers the same way whatever is
// shown: permissions, printing, file and colour choosers, full screen,
// notifications, messages to the program and downloads.

// Whether the page policy refuses this kind of request outright.
inline bool Refused(PageRequest kind)
{
    return DecidePageRequest({.kind = kind}) == Verdict::Refuse;
}

// Connects the view's handlers of these requests, replacing the engine's own.
void AnswerPageRequests(WebKitWebView* view);

// Those the engine asks of the whole context: downloads and messages from a
// page's process.
void AnswerEngineRequests(WebKitWebContext* context);

// A response the engine would save as a file rather than show: refused as a
// download. True when it was answered.
bool RefuseDownload(WebKitResponsePolicyDecision* decision);
