#pragma once

typedef struct _WebKitWebView WebKitWebView;

// The page's context menu keeps only what the page policy allows, tidied of
// the separators that are left over; a menu left empty is not shown.
void TrimContextMenus(WebKitWebView* view);
