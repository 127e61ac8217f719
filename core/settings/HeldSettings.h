#pragma once

#include <wx/string.h>

#include <map>
#include <optional>

// A user's own settings kept outside the user's files, where the user's
// account cannot change them (the guard service). While Holds() is true, the
// settings file no longer counts: the values, every write and the password
// check go here, and a failure keeps the parent's commands closed.
class HeldSettings
{
public:
    virtual ~HeldSettings() = default;

    // Whether this user's settings are held here now. It stays true while the
    // keeper cannot be reached, so that nothing falls back to the user's file.
    virtual bool Holds() const = 0;

    // The user's own values by key, all but the password; nothing, and why,
    // when they cannot be had now.
    virtual std::optional<std::map<wxString, wxString>> Values(wxString& problem) const = 0;

    // False, and why, when the value was not saved.
    virtual bool Write(const wxString& key, const wxString& value, wxString& problem) const = 0;

    // Whether the entry is the parent's password. problem says why it could
    // not be checked (the keeper cannot be reached, or asks to wait after
    // wrong tries); a wrong entry leaves it empty.
    virtual bool PasswordAccepted(const wxString& entered, wxString& problem) const = 0;
};
