#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// Whether the engine's web processes can run in their sandbox here. The
// engine starts each one under bubblewrap, which needs unprivileged user
// namespaces; where they are blocked (some containers, hardened kernels) it
// fails and the engine ends the whole program. So the program tries first.

struct CommandRun
{
    bool started = false;  // the command could be run at all
    int exitStatus = -1;   // its exit status, when it ran and ended normally
    std::string errors;    // what it wrote to standard error
};

// Runs a command (argv[0] an absolute path) to its end, without a shell.
using CommandRunner = std::function<CommandRun(const std::vector<std::string>& argv)>;
CommandRun RunCommand(const std::vector<std::string>& argv);

struct SandboxCheck
{
    bool usable = false;
    wxString reason;  // for the parent when it is not: why pages run without it
};

// The helpers the engine's sandbox runs, where Debian puts them.
inline const char* const BubblewrapProgram = "/usr/bin/bwrap";
inline const char* const DBusProxyProgram = "/usr/bin/xdg-dbus-proxy";

// Starts a sandbox as the engine would (new process, host name and network
// namespaces) around a command that does nothing. accessibilityBus: the
// screen readers' bus address the engine will find, or empty. The engine's
// helper binds the folder of its socket into a sandbox of its own, and when
// that folder is gone (a bus left over from a session whose folders were
// removed) the engine ends the program.
SandboxCheck CheckSandbox(const CommandRunner& run = RunCommand, const std::string& accessibilityBus = {});

// The folder of a "unix:path=" bus address's socket; empty for any other address.
std::string BusSocketFolder(const std::string& address);
