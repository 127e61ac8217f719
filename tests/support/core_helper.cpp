// Runs one core operation in a process of its own, so that tests can run it
// as an ordinary user (folder permissions do not bind root) or several at once.
//   core-helper write-settings CONFIG_HOME PREFIX COUNT
//       writes PREFIX0..PREFIX<COUNT-1> = "value-PREFIX<i>"; exits 1 when a write failed
//   core-helper copy-picture SOURCE PROGRAM_FOLDER USER_FOLDER
//       prints the stored path, or the error on standard error and exits 1
//   core-helper record-blocked DATABASE ADDRESS
//       records the address twice; prints "recorded: yes|no" and "said: N", the messages given
//   core-helper read-settings CONFIG_HOME KEY
//       prints "readable VALUE" or "unreadable PROBLEM", as the program's own store sees the file
#include "activity/ActivityStore.h"
#include "links/QuickLinkPicture.h"
#include "settings/SettingsStore.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5)
        return 2;
    wxInitializer init;
    const std::string command = argv[1];

    if (command == "record-blocked") {
        int said = 0;
        ActivityStore store(argv[2], [&](const wxString&) { ++said; });
        const bool first = store.RecordBlocked(wxString::FromUTF8(argv[3]), 1, "2026-12-13");
        const bool second = store.RecordBlocked(wxString::FromUTF8(argv[3]), 2, "2026-12-13");
        std::printf("recorded: %s\nsaid: %d\n", first && second ? "yes" : "no", said);
        return 0;
    }
    if (command == "read-settings") {
        ::setenv("XDG_CONFIG_HOME", argv[2], 1);
        const SettingsSnapshot settings = SettingsStore::ForCurrentUser().Load();
        const wxString said = settings.Readable()
                                  ? "readable " + settings.Read("Settings", wxString::FromUTF8(argv[3]))
                                  : "unreadable " + settings.Problem();
        std::printf("%s\n", said.utf8_str().data());
        return 0;
    }
    if (argc != 5)
        return 2;
    if (command == "write-settings") {
        const SettingsStore store(argv[2]);
        const wxString prefix = wxString::FromUTF8(argv[3]);
        const int count = std::atoi(argv[4]);
        bool ok = true;
        for (int i = 0; i < count; ++i) {
            const wxString key = wxString::Format("%s%d", prefix, i);
            ok = store.Write("Settings", key, "value-" + key) && ok;
        }
        return ok ? 0 : 1;
    }
    if (command == "copy-picture") {
        const PictureCopy copy = CopyQuickLinkPicture(argv[2], argv[3], argv[4]);
        if (!copy.ok) {
            std::fprintf(stderr, "%s\n", copy.error.utf8_str().data());
            return 1;
        }
        std::printf("%s\n", copy.storedPath.utf8_str().data());
        return 0;
    }
    return 2;
}
