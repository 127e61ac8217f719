// tovia-skyquill-guard: keeps guarded children's browser settings, time and
// activity out of their own accounts' reach, on the system bus.
//
//   tovia-skyquill-guard [--state-dir DIR]                the service
//   tovia-skyquill-guard --guard USER [--state-dir DIR]   moves USER's settings into it (as root)
//   tovia-skyquill-guard --release USER [--state-dir DIR] gives them back to USER's own files (as root)

#include "BusService.h"
#include "GuardAccount.h"

#include "common/UserFolders.h"
#include "guard/GuardService.h"
#include "info/ApplicationInfo.h"

#include <wx/init.h>

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace {

const char* const kDefaultStateDir = "/var/lib/tovia-skyquill";

void Usage(FILE* to)
{
    std::fputs("Usage: tovia-skyquill-guard [--state-dir DIR]\n"
               "       tovia-skyquill-guard --guard USER [--state-dir DIR]\n"
               "       tovia-skyquill-guard --release USER [--state-dir DIR]\n"
               "Keeps the browser settings, time and activity of guarded accounts on this computer,\n"
               "where the accounts themselves cannot change them. --guard moves USER's own settings,\n"
               "time and activity into the guard, --release gives them back to USER's own files (run\n"
               "both as root); the state lives in DIR (default /var/lib/tovia-skyquill).\n",
               to);
}

int RunService(const std::string& stateDir)
{
    GuardStore store(stateDir);
    if (!store.Ready()) {
        std::fprintf(stderr, "The guard's store in \"%s\" cannot be opened (%s).\n", stateDir.c_str(),
                     store.Problem().utf8_str().data());
        return 1;
    }
    GuardService service(store, SystemConfigDirs(), [] { return std::int64_t(g_get_monotonic_time()); },
                         [] { return std::int64_t(std::time(nullptr)); });
    BusService bus(service);
    std::string problem;
    if (!bus.Start(problem)) {
        std::fprintf(stderr, "The guard cannot start: %s.\n", problem.c_str());
        return 1;
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    for (const int signal : {SIGTERM, SIGINT})
        g_unix_signal_add(
            signal,
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_CONTINUE;
            },
            loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing the guard writes is for other eyes.
    ::umask(077);
    std::string stateDir = kDefaultStateDir;
    std::string user;
    std::string command;
    for (int n = 1; n < argc; ++n) {
        const std::string argument = argv[n];
        const bool named = n + 1 < argc && argv[n + 1][0] != '\0';
        if (argument == "--state-dir" && named) {
            stateDir = argv[++n];
        } else if ((argument == "--guard" || argument == "--release") && named && command.empty()) {
            command = argument;
            user = argv[++n];
        } else if (argument == "--help") {
            Usage(stdout);
            return 0;
        } else if (argument == "--version") {
            std::printf("tovia-skyquill-guard %s\n", ApplicationInfo::VersionText().utf8_str().data());
            return 0;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    if (command.empty())
        return RunService(stateDir);
    std::string problem;
    const bool guarding = command == "--guard";
    const int status = guarding ? GuardAccount(user, stateDir, problem) : ReleaseAccount(user, stateDir, problem);
    if (!problem.empty())
        std::fprintf(stderr, "%s\n", problem.c_str());
    if (status == 0)
        std::printf(guarding ? "The settings, time and activity of %s are now kept safe by the guard.\n"
                             : "The settings, time and activity of %s are back in the account's own files.\n",
                    user.c_str());
    return status;
}
