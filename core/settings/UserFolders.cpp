#include "settings/UserFolders.h"

#include <cstdlib>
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
