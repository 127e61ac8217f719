#pragma once

#include <wx/string.h>

#include <cstdio>
#include <filesystem>
#include <optional>

// The set-up command for administrators: makes an account a child's account.
//   tovia-skyquill-child-setup USER [--create [--full-name NAME] [--password-stdin]] [--root DIR]
// It chooses the account (or makes it with --create), makes the child's
// session the account's session in AccountsService (through its D-Bus service
// when that runs, else in its file for the user), and has the guard service
// (tovia-skyquill-guard) guard the account when it is installed.
struct ChildSetupOptions
{
    wxString account;
    bool create = false;
    wxString fullName;
    bool passwordOnStdin = false;
    // The system acted on: "/" for this one. Another folder holds a system's
    // files (etc/passwd, var/lib/AccountsService) for tests; the D-Bus service
    // is never used for it.
    std::filesystem::path root = "/";
};

// Reads the command line; on a mistake, nullopt and the reason.
std::optional<ChildSetupOptions> ParseChildSetupArguments(int argc, char** argv, wxString& problem);

// Does the set-up, telling what it does on out and what goes wrong on err.
// Returns the exit status: 0 when the account is set up (guarded too, when
// the guard service is installed), 1 when something failed or was refused.
int RunChildSetup(const ChildSetupOptions& options, std::FILE* out, std::FILE* err);
