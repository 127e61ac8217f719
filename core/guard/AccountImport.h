#pragma once

#include "guard/GuardStore.h"

#include <filesystem>
#include <optional>
#include <vector>

// Reading a user's own files for moving them into the guard: settings.ini
// (every key of [Settings], the password's hash above all), usage.ini (every
// day) and activity.sqlite (every record). folder is the user's program
// folder ("~/.config/Tovia Skyquill"). Nothing, and why, when the settings
// cannot be read whole: a lost password must not turn into none.
std::optional<AccountData> ReadAccountFiles(const std::filesystem::path& folder, wxString& problem);

// Writes what the guard held back into the user's own files in folder, merged
// with whatever they hold now (the guard's values win; the larger day's count
// wins). False, and why, when any of it could not be written.
bool WriteAccountFiles(const std::filesystem::path& folder, const AccountData& data, wxString& problem);

// The files that ReadAccountFiles read, which no longer count once moved.
std::vector<std::filesystem::path> AccountFiles(const std::filesystem::path& folder);
