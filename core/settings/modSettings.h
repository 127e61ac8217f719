#pragma once

#include <wx/string.h>

#include <array>
#include <utility>
#include <vector>

inline constexpr int QuickLinkCount = 4;

struct QuickLink
{
    wxString LinkName;  // the title
    wxString Link;      // the URL
    wxString Icon;      // full path of the picture
};

struct LoadedSettingsRecord
{
    wxString StartPage;
    std::array<QuickLink, QuickLinkCount> Links;  // Links[0] is quick link 1
    bool OnlyAllowedSites = false;
    wxString AllowedSites;
    wxString AllowedToday;
    wxString DailyMinutes;
    wxString Bedtime;
    wxString KeepActivityDays;
    bool SafeSearch = true;  // search and video sites kept in their strict modes
    // The start page and quick links let through whatever the list says:
    // all of them, or only the administrator's own while the list is locked.
    std::vector<wxString> AlwaysAllowed;
};

// The limits the parent may not loosen from the running program: those the
// administrator locks, and every one while the settings cannot be read.
struct LockedLimits
{
    bool allowedSites = false;  // no site may be let in, by any way
    bool allowedToday = false;
    bool dailyMinutes = false;
    bool bedtime = false;
};

namespace modSettings {

// Every value lives in this section under the application title.
inline const wxString Section = "Settings";

inline const wxString DefaultPageKey = "DefaultPage";
inline const wxString ParentalKey = "Parental";
inline const wxString OnlyAllowedSitesKey = "OnlyAllowedSites";  // "1": only the allowed sites open
inline const wxString AllowedSitesKey = "AllowedSites";          // the rules, separated by spaces
inline const wxString AllowedTodayKey = "AllowedToday";          // "YYYY-MM-DD rule rule": allowed that day only
inline const wxString DailyMinutesKey = "DailyMinutes";      // minutes a day: one number, or seven from Monday
inline const wxString BedtimeKey = "Bedtime";                // "HH:MM-HH:MM": browsing closed, local time
inline const wxString KeepActivityDaysKey = "KeepActivityDays";  // days of activity kept, today included
inline const wxString SafeSearchKey = "SafeSearch";  // "0": search and video sites as they come; else strict
wxString LinkNameKey(int n);  // n is 1 to 4
wxString LinkKey(int n);
wxString IconKey(int n);

// What the Default command does to a key.
enum class OnReset
{
    Kept,
    Emptied,
    MakersPortal,  // ResetStartPage()
};

// One saved key: the value it has when nothing is stored, what the Default
// command writes, and who reads it.
struct SavedKey
{
    wxString name;
    wxString builtIn;
    OnReset reset = OnReset::Kept;
    const char* readBy = "";
};

// Every key of the settings file, each quick link's keys once per link, from
// the one table in modSettings.cpp: adding a setting is a row there.
const std::vector<SavedKey>& Keys();

// A key's built-in value; empty for a key the table does not hold.
wxString BuiltIn(const wxString& key);

// The built-in start page: link 1's built-in URL.
wxString BuiltInStartPage();

// The start page the Default command writes: the maker's portal, none of the built-in links.
wxString ResetStartPage();

// What the Default command writes, in the table's order.
std::vector<std::pair<wxString, wxString>> ResetWrites();

} // namespace modSettings
