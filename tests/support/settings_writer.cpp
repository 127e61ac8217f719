// Writes settings from a separate process: settings-writer CONFIG_HOME PREFIX COUNT
// writes PREFIX0..PREFIX<COUNT-1> = "value-PREFIX<i>" to the program's store
// under CONFIG_HOME. Exits 1 when any write failed.
#include "app/ApplicationInfo.h"
#include "settings/SettingsStore.h"

#include <wx/init.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    wxInitializer init;
    const SettingsStore store(argv[1]);
    const wxString prefix = wxString::FromUTF8(argv[2]);
    const int count = std::atoi(argv[3]);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const wxString key = wxString::Format("%s%d", prefix, i);
        ok = store.Write(ApplicationInfo::AppTitle, "Settings", key, "value-" + key) && ok;
    }
    return ok ? 0 : 1;
}
