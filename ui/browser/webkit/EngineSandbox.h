#pragma once

#include <wx/string.h>

// The web processes' sandbox. Each page's process runs under bubblewrap, where
// it sees the system's libraries, fonts and settings but nothing of the
// family's: no home folder, so neither the settings (the password's hash),
// the activity, nor what the program keeps for the engine. Where bubblewrap
// cannot run, pages run without it, and the parent is told why; the program
// never ends over it.
namespace EngineSandbox {

// Starts finding out whether bubblewrap runs here, while the window is built.
void StartCheck();

// Before the first view: turns the sandbox of the engine's shared context on
// where bubblewrap runs, off elsewhere. Waits for the check when it is still
// running. Does nothing the second time.
void Apply();

// Why pages run without the sandbox: empty while they run in it (or before Apply).
wxString Problem();

} // namespace EngineSandbox
