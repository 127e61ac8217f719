#pragma once

#include <wx/string.h>

#include <filesystem>
#include <functional>

// The per-user store of the program's few persistent values. Each application
// name is a folder under the user's configuration folder holding an INI file,
// "settings.ini", whose groups are the sections.
//
// Nothing is cached: every read sees the file as it is on disk now. Every write
// is a locked read-modify-write that ends in an atomic replace, so two running
// copies writing different keys lose neither, and an interrupted write leaves
// the old file or the new one.
class SettingsStore
{
public:
    explicit SettingsStore(std::filesystem::path configHome);

    // The store of the current user, as the environment names it now.
    static SettingsStore ForCurrentUser();

    std::filesystem::path FileFor(const wxString& app) const;

    // The stored value, including a stored empty string; otherwise def.
    wxString Read(const wxString& app, const wxString& section, const wxString& key,
                  const wxString& def = wxString()) const;

    // False when the value could not be saved; the reporter has been told why.
    bool Write(const wxString& app, const wxString& section, const wxString& key,
               const wxString& value) const;

    // Problems the user must hear about (a failed write, a damaged file set
    // aside) go to this function. Without one they go to standard error.
    using Reporter = std::function<void(const wxString& message)>;
    static void SetReporter(Reporter reporter);

private:
    std::filesystem::path m_configHome;
};

// The store of the current user, addressed as the rest of the program does.
wxString ReadSetting(const wxString& app, const wxString& section, const wxString& key,
                     const wxString& def = wxString());
bool WriteSetting(const wxString& app, const wxString& section, const wxString& key,
                  const wxString& value);
