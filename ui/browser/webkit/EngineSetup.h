#pragma once

#include <wx/string.h>

typedef struct _WebKitWebView WebKitWebView;

// The engine as a whole and each view's switches, as the page policy sets
// them. Every view shares the engine's default context.
namespace EngineSetup {

// Before the first view: the first view's page starts loading as the view is
// made. Does nothing the second time.
void ConfigureEngine();

// Looks the host up ahead of the first page; asking also starts the engine's
// network process.
void PrefetchHost(const wxString& host);

// Sites' icons for the quick links, in the program's data folder
// (EngineStorePath). Opening the database takes a while on a first start: it
// comes once the first view exists, while its page's process starts, and
// before the page can name an icon.
void OpenIcons();

// The page switches of one view, before its page's process asks for them.
void ApplySwitches(WebKitWebView* view);

} // namespace EngineSetup
