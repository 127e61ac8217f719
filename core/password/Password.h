#pragma once

#include <wx/string.h>

// The parental password is never stored as typed: "Parental" holds a salted,
// slow, self-describing hash (Argon2id). A value that is not such a hash was
// written by hand and is compared as plain text until the next Save.

// A new hash of the password; every call salts it afresh.
wxString HashPassword(const wxString& password);

bool IsPasswordHash(const wxString& stored);

// Whether the entered text is the password that "stored" records. A password
// never set (an empty value) is matched by the empty entry only. Exact:
// letter case and spaces count.
bool PasswordMatches(const wxString& stored, const wxString& entered);

// What Save in the password window does with its three fields.
enum class PasswordChange { WrongCurrent, NotConfirmed, Save };

// The current password is checked before the confirmation.
PasswordChange DecidePasswordChange(const wxString& stored, const wxString& current,
                                    const wxString& newPassword, const wxString& confirmation);
// The same, once the current password has been checked where it is kept.
PasswordChange DecidePasswordChange(bool currentMatches, const wxString& newPassword, const wxString& confirmation);

// What the parent is told while the settings cannot be read: the problem, and
// that the commands behind the password stay closed.
wxString ParentsCommandsClosed(const wxString& problem);
