#pragma once

// The program's hook on every request a page's process sends, redirects
// included: the engine loads the program's web process extension
// (extension/RequestHookExtension.cpp) into each page's process, and it puts
// search and video sites in their strict modes (core/web/SafeSearch.h) before
// the request leaves. The program only tells it whether safe search is on.
namespace RequestHook {

// Before the first view, on the engine's shared context. safeSearch: the
// setting as loaded. Does nothing the second time.
void Install(bool safeSearch);

// The setting changed: the pages' processes hear at once, new ones start with it.
void SetSafeSearch(bool on);

// The name under which the program tells the extension, and what each process starts with.
inline const char* const SafeSearchMessage = "safe-search";  // a boolean
inline const char* const StartingData = "(b)";               // safe search on

} // namespace RequestHook
