#pragma once

#include <filesystem>
#include <vector>

// The program's folder under a base folder, or a file in it:
// "<base>/Tovia Skyquill/<file>". Every file of the program is named here.
std::filesystem::path ProgramPath(const std::filesystem::path& base, const std::filesystem::path& file = {});

// The user's base folders as the XDG conventions name them: the variable when
// it holds an absolute path, else the usual place under the home folder.
std::filesystem::path UserConfigHome();  // $XDG_CONFIG_HOME, or ~/.config
std::filesystem::path UserDataHome();    // $XDG_DATA_HOME, or ~/.local/share
std::filesystem::path UserCacheHome();   // $XDG_CACHE_HOME, or ~/.cache

// What the program keeps for the browser's engine (the compiled allowed-sites
// filters, the sites' icons): "<data folder>/Tovia Skyquill/<name>". The
// engine's sandbox hides the data folder from the pages' processes, while it
// lets them write the whole cache folder, where these were kept before.
std::filesystem::path EngineStorePath(const std::filesystem::path& name);

// The system's configuration folders, most important first: /etc/xdg always,
// then the other absolute entries of $XDG_CONFIG_DIRS.
std::vector<std::filesystem::path> SystemConfigDirs();
