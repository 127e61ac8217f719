#pragma once

#include <filesystem>
#include <string>

// The administrator's command: moves the user's own settings.ini, usage.ini
// and activity.sqlite into the guard's store in stateDir, and removes them
// from the user's folder, where they no longer count. Run as root. The user's
// files are read with the user's own rights (a link to a file the user may not
// read stays unread). Returns 0, or 1 with why in problem.
int GuardAccount(const std::string& user, const std::filesystem::path& stateDir, std::string& problem);

// The administrator's command that undoes it: writes what the guard holds of
// the user back into the user's own files (with the user's rights) and
// forgets the account. Run as root. Returns 0, or 1 with why in problem.
int ReleaseAccount(const std::string& user, const std::filesystem::path& stateDir, std::string& problem);
