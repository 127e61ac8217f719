#include "ChildSetup.h"

#include <wx/init.h>

#include <cstdio>

namespace {

const char* const kUsage =
    "usage: tovia-skyquill-child-setup USER [--create [--full-name NAME] [--password-stdin]] [--root DIR]\n"
    "Makes USER a child's account: its session is Tovia Skyquill alone, guarded by tovia-skyquill-guard.\n"
    "  --create          make a new account USER (without a password, unless --password-stdin)\n"
    "  --full-name NAME  the new account's full name, shown on the login screen\n"
    "  --password-stdin  read the new account's password from the first line of standard input\n"
    "  --root DIR        act on the system files under DIR instead of this system's\n";

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    wxString problem;
    const auto options = ParseChildSetupArguments(argc, argv, problem);
    if (!options) {
        if (!problem.empty())
            std::fprintf(stderr, "tovia-skyquill-child-setup: %s\n", problem.utf8_str().data());
        std::fputs(kUsage, problem.empty() ? stdout : stderr);
        return problem.empty() ? 0 : 2;
    }
    return RunChildSetup(*options, stdout, stderr);
}
