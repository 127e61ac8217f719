#pragma once

#include "settings/HeldSettings.h"

#include <wx/string.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class wxFileConfig;

// One reading of a settings file: its values, or why it could not be read.
// A user's file that cannot be read serves no values; whoever guards something
// with a setting must refuse while Readable() is false rather than trust a value.
class SettingsSnapshot
{
public:
    bool Readable() const { return m_problem.empty(); }

    // "The settings file "…" cannot be read (reason)." while not readable.
    const wxString& Problem() const { return m_problem; }

    // The stored value, including a stored empty string; otherwise the
    // administrator's; otherwise def. A locked key has the administrator's
    // value (or def), whatever the user's file says.
    wxString Read(const wxString& section, const wxString& key, const wxString& def = wxString()) const;

    // Whether the administrator's file locks the key.
    bool Locked(const wxString& key) const { return m_locked.count(key) > 0; }

private:
    friend class SettingsStore;
    std::shared_ptr<const wxFileConfig> m_config;
    std::shared_ptr<const wxFileConfig> m_system;  // the administrator's values, or null
    std::set<wxString> m_locked;
    wxString m_problem;
};

// The per-user store of the program's few persistent values: an INI file,
// "settings.ini" in the program's folder under the user's configuration
// folder, whose groups are the sections.
//
// Nothing is cached: every read sees the file as it is on disk now. Every write
// is a locked read-modify-write that ends in an atomic replace, so two running
// copies writing different keys lose neither, and an interrupted write leaves
// the old file or the new one.
//
// Only real damage (text that is not UTF-8, NUL bytes, lines that do not
// parse) is set aside, and what can still be read is carried into the new
// file. A file that cannot be read for any other reason (no permission, not a
// regular file, too large) is never renamed or written over.
//
// An administrator's file of the same name under a system configuration
// folder ("/etc/xdg/Tovia Skyquill/settings.ini") gives every user's defaults, and its
// [Locked] group ("Key=1") locks keys to its values: they cannot be written.
// It is only ever read; if it cannot be read, or is damaged, its locks cannot
// be known: the snapshot is unreadable, and serves the user's own values alone.
class SettingsStore
{
public:
    // vitalKeys: keys that damage must not lose silently. When a damaged line
    // held one of them, the file is treated as unreadable instead of replaced.
    // systemDirs: the system configuration folders, most important first.
    explicit SettingsStore(std::filesystem::path configHome, std::vector<wxString> vitalKeys = {},
                           std::vector<std::filesystem::path> systemDirs = {});

    // The store of the current user, as the environment names it now, with
    // the parental password as its vital key and the system's folders.
    static SettingsStore ForCurrentUser();

    std::filesystem::path File() const;

    SettingsSnapshot Load() const;

    // From now on, while held->Holds(), the user's own values are those held
    // there instead of the file's; the administrator's file still gives the
    // defaults and the locks.
    void HoldBy(std::shared_ptr<const HeldSettings> held) { m_held = std::move(held); }

    // The keeper holding the settings now, or null while the file counts.
    const HeldSettings* Holder() const { return m_held && m_held->Holds() ? m_held.get() : nullptr; }

    // Load().Read(section, key, def).
    wxString Read(const wxString& section, const wxString& key, const wxString& def = wxString()) const;

    // False when the value could not be saved; the reporter has been told why.
    bool Write(const wxString& section, const wxString& key, const wxString& value) const;

    // Problems the user must hear about (a failed write, a damaged file set
    // aside, a file that cannot be read) go to this function, each once.
    // Without one they go to standard error.
    using Reporter = std::function<void(const wxString& message)>;
    static void SetReporter(Reporter reporter);

private:
    SettingsSnapshot LoadHeld(const HeldSettings& held) const;

    std::filesystem::path m_configHome;
    std::vector<wxString> m_vitalKeys;
    std::vector<std::filesystem::path> m_systemDirs;
    std::shared_ptr<const HeldSettings> m_held;
};
