#pragma once

#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

// A child's account and its own session: the plain rules of the set-up
// command for administrators (tovia-skyquill-child-setup) and of the Parental
// Controls window that runs it.

// The session's name: the login screen's entry is share/wayland-sessions/<name>.desktop.
inline const wxString ChildSessionName = "tovia-skyquill";

// The set-up command, as installed in sbin (and beside the program in a build tree).
inline const wxString ChildSetupCommand = "tovia-skyquill-child-setup";

// Why the text cannot name an account: empty when it can. The rule of Debian's
// adduser for new names: a lower-case letter first, then lower-case letters,
// digits, '-' and '_', at most 32 in all.
wxString AccountNameProblem(const wxString& name);

// Why the text cannot be a new account's full name: empty when it can. The
// account database keeps fields apart with ':' and ',' and lines with line breaks.
wxString FullNameProblem(const wxString& fullName);

// What the set-up command found of an account.
struct AccountFacts
{
    bool exists = false;
    unsigned uid = 0;
    bool administrator = false;  // a member of sudo, admin or wheel
};

// Why this account must not become a child's account now: empty when it may.
// Refused: root and system accounts (below firstUserUid), an administrator's
// account (the child's session would take its desktop away), the account of
// the person running the set-up (invokerUid, when known), a missing account
// unless create, and an existing one when create asks for a new one.
wxString AccountRefusal(const wxString& name, const AccountFacts& facts, bool create, unsigned firstUserUid,
                        std::optional<unsigned> invokerUid);

// AccountsService's file for one user (/var/lib/AccountsService/users/NAME)
// with the child's session as the user's session: in [User], Session and
// XSession (what GDM and LightDM read) name it and SessionType is wayland.
// Every other group, key and comment stays. nullopt when the text before
// cannot be read as a key file: it is not written over then.
std::optional<std::string> WithChildSession(const std::string& before);

// The set-up command's arguments for one account, as the Parental Controls
// window passes them to pkexec (the password, if any, goes on standard input).
std::vector<wxString> ChildSetupArguments(const wxString& command, const wxString& account, bool create,
                                          bool withPassword);
