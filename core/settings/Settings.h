#pragma once

#include "settings/SettingsStore.h"
#include "settings/modSettings.h"
#include "web/PagePolicy.h"

#include <memory>

// The program's settings as typed values: the one place that turns the key
// table of modSettings into reads and writes of the store.

// One reading of the settings file.
class SavedSettings
{
public:
    explicit SavedSettings(SettingsSnapshot snapshot) : m_snapshot(std::move(snapshot)) {}

    // While false, the values are the built-in ones and nothing guarded by the
    // password may open.
    bool Readable() const { return m_snapshot.Readable(); }
    const wxString& Problem() const { return m_snapshot.Problem(); }

    // Whether the administrator's file locks the key: the program cannot change it.
    bool Locked(const wxString& key) const { return m_snapshot.Locked(key); }

    wxString StartPage() const;
    QuickLink Link(int n) const;  // n is 1 to 4
    wxString ParentalHash() const;

    // The allowed-sites mode: on only when the key holds exactly "1".
    bool OnlyAllowedSites() const;
    wxString AllowedSites() const;
    wxString AllowedToday() const;

    // The time limits as written; TimeLimits::Parse reads them.
    wxString DailyMinutes() const;
    wxString Bedtime() const;
    wxString KeepActivityDays() const;  // ActivityDaysKept reads it

    // Search and video sites in their strict modes: on unless the key holds "0".
    bool SafeSearch() const;

    // What the parent may not loosen now.
    LockedLimits Locks() const;

    // Every value LoadSettings reads: all but the password.
    LoadedSettingsRecord Loaded() const;

private:
    wxString Value(const wxString& key) const;
    SettingsSnapshot m_snapshot;
};

// Whether an entry is the parent's password, or why it could not be checked.
struct PasswordCheck
{
    bool accepted = false;
    wxString problem;  // empty for a plain wrong entry
};

class Settings
{
public:
    explicit Settings(SettingsStore store) : m_store(std::move(store)) {}

    // The settings of the user running the program.
    static Settings ForCurrentUser() { return Settings(SettingsStore::ForCurrentUser()); }

    SavedSettings Read() const;

    // Checks the entry against the password where it is kept: the settings
    // file's hash, or the keeper holding the settings. Never accepted while
    // the settings cannot be read.
    PasswordCheck CheckPassword(const wxString& entered) const;

    // Each returns false when the value could not be saved; the store's
    // reporter has been told why.
    bool SetStartPage(const wxString& address) const;
    bool SetLinkName(int n, const wxString& title) const;
    bool SetLink(int n, const wxString& address) const;
    bool SetIcon(int n, const wxString& path) const;
    bool SetParentalHash(const wxString& hash) const;
    bool SetOnlyAllowedSites(bool on) const;
    bool SetAllowedSites(const wxString& rules) const;
    bool SetAllowedToday(const wxString& stored) const;
    bool SetDailyMinutes(const wxString& minutes) const;
    bool SetBedtime(const wxString& bedtime) const;
    bool SetKeepActivityDays(int days) const;
    bool SetSafeSearch(bool on) const;

    // The Default command: the links emptied, the start page the maker's.
    void Reset() const;

private:
    bool Write(const wxString& key, const wxString& value) const;
    SettingsStore m_store;
};

// The allowed-sites mode as the page policy needs it, or null while it is off:
// the parent's rules with today's and those given for this run (pageRules),
// and the start page's and quick links' sites, always allowed. today is
// "YYYY-MM-DD", local time.
std::shared_ptr<const SiteLimits> SiteLimitsOf(const LoadedSettingsRecord& loaded, const wxString& today,
                                               const wxString& pageRules = wxString());
