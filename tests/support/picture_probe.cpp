// Loads one picture as the quick links do, in a process of its own, and
// prints how much its peak memory grew (kB) and whether a picture came out.
#include "browser/PictureFile.h"

#include <wx/init.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

long PeakKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    wxInitializer toolkit;
    const long before = PeakKb();
    const wxImage image = LoadPictureFile(wxString::FromUTF8(argv[1]));
    std::printf("%ld %d\n", PeakKb() - before, image.IsOk() ? 1 : 0);
    return 0;
}
