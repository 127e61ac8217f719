#pragma once

#include <wx/string.h>

// The program's own pages, shown in the one window when a page breaks. They
// live at "skyquill://page/NAME"; a link on them to "skyquill://command/NAME"
// asks the program to act (go to the start page).

wxString ProgramPageUri(const wxString& name);

// The page's HTML, or an empty string when there is no such page.
wxString ProgramPageHtml(const wxString& uri);

// The page shown in place of an address the allowed-sites mode blocks, and
// the address a block page stands for (empty for any other page).
wxString BlockedPageUri(const wxString& address);
wxString BlockedAddressOf(const wxString& uri);

// The page shown while browsing is closed: the day's time is used, or it is
// bedtime. opens says when browsing opens again ("tomorrow at 07:00").
wxString TimeClosedPageUri(bool bedtime, const wxString& opens);
bool IsTimeClosedPage(const wxString& uri);

// The page shown, as a time-closed page, while whoever keeps the child's time
// cannot be reached: browsing stays closed until it answers again.
wxString PausedPageUri();

// "start" for "skyquill://command/start"; empty when the address is no command.
wxString ProgramCommandOf(const wxString& uri);

inline const wxString CrashedPage = "crashed";
inline const wxString UnresponsivePage = "unresponsive";
inline const wxString BlockedPage = "blocked";
inline const wxString TimesUpPage = "timesup";
inline const wxString BedtimePage = "bedtime";
inline const wxString PausedPage = "paused";
inline const wxString StartCommand = "start";
inline const wxString BackCommand = "back";
inline const wxString AskCommand = "ask";
