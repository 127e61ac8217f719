#include "common/UserFolders.h"

#include "info/ApplicationInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_dir : "/";
}

fs::path BaseFolder(const char* variable, const fs::path& belowHome)
{
    // Relative values are invalid by the convention and ignored.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return HomeFolder() / belowHome;
}

} // namespace

fs::path ProgramPath(const fs::path& base, const fs::path& file)
{
    const fs::path folder = base / std::string(ApplicationInfo::AppTitle.utf8_str());
    return file.empty() ? folder : folder / file;
}

fs::path UserConfigHome()
{
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

fs::path UserDataHome()
{
    return BaseFolder("XDG_DATA_HOME", fs::path(".local") / "share");
}

fs::path UserCacheHome()
{
    return BaseFolder("XDG_CACHE_HOME", ".cache");
}

fs::path EngineStorePath(const fs::path& name)
{
    return ProgramPath(UserDataHome(), name);
}

std::vector<fs::path> SystemConfigDirs()
{
    // The system's own folder always, and first: whoever starts the program
    // may name more folders, never take the administrator's away.
    const fs::path system = "/etc/xdg";
    std::vector<fs::path> dirs{system};
    if (const char* value = std::getenv("XDG_CONFIG_DIRS")) {
        std::string list = value;
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find(':', start), list.size());
            const std::string entry = list.substr(start, end - start);
            start = end + 1;
            if (entry.empty() || entry[0] != '/')
                continue;
            fs::path dir = fs::path(entry).lexically_normal();
            if (!dir.has_filename() && dir != dir.root_path())
                dir = dir.parent_path();  // "/etc/xdg/" is "/etc/xdg"
            if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end())
                dirs.push_back(dir);
        }
    }
    return dirs;
}
