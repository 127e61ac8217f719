#include "web/SandboxCheck.h"

#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <glib.h>
#include <sys/wait.h>

namespace {

// The first line of what the helper said, without its own name before it.
wxString FirstLine(const std::string& errors)
{
    wxString line = wxString::FromUTF8(errors.substr(0, errors.find('\n')));
    line.StartsWith("bwrap: ", &line);
    return line.Trim().Trim(false);
}

wxString Unsandboxed(const wxString& why)
{
    return wxString::Format(_("Web pages run without their sandbox on this computer: %s"), why);
}

} // namespace

CommandRun RunCommand(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // What it says goes to a file, not a pipe: a process the engine starts at the
    // same moment would inherit the pipe's end, and a read waiting for that end
    // would wait as long as the engine runs.
    std::unique_ptr<FILE, int (*)(FILE*)> errors(std::tmpfile(), &std::fclose);
    CommandRun run;
    GPid pid = 0;
    run.started = errors && g_spawn_async_with_pipes_and_fds(
                                nullptr, args.data(), nullptr,
                                GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                            G_SPAWN_STDIN_FROM_DEV_NULL),
                                nullptr, nullptr, -1, -1, ::fileno(errors.get()), nullptr, nullptr, 0, &pid,
                                nullptr, nullptr, nullptr, nullptr);
    if (!run.started)
        return run;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_spawn_close_pid(pid);
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    std::rewind(errors.get());
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, errors.get())) > 0 && run.errors.size() < 65536;)
        run.errors.append(buffer, got);
    return run;
}

std::string BusSocketFolder(const std::string& address)
{
    // Several addresses may follow each other, separated by ';': the engine takes the first.
    const std::string first = address.substr(0, address.find(';'));
    const std::string prefix = "unix:path=";
    if (!first.starts_with(prefix))
        return {};
    const std::string path = first.substr(prefix.size(), first.find(',') - prefix.size());
    const size_t slash = path.rfind('/');
    return path.empty() || path[0] != '/' || slash == std::string::npos ? std::string()
                                                                         : path.substr(0, std::max<size_t>(slash, 1));
}

SandboxCheck CheckSandbox(const CommandRunner& run, const std::string& accessibilityBus)
{
    const CommandRun proxy = run({DBusProxyProgram, "--version"});
    if (!proxy.started || proxy.exitStatus != 0)
        return {false, Unsandboxed(wxString::Format(_("%s is missing (install the package xdg-dbus-proxy)."),
                                                    DBusProxyProgram))};
    // The namespaces and mounts the engine asks for: containers refuse one or another.
    const CommandRun sandbox = run({BubblewrapProgram, "--ro-bind", "/", "/", "--unshare-pid", "--unshare-uts",
                                    "--unshare-net", "--dev", "/dev", "--proc", "/proc", "--die-with-parent", "true"});
    if (!sandbox.started)
        return {false, Unsandboxed(wxString::Format(_("%s is missing (install the package bubblewrap)."),
                                                    BubblewrapProgram))};
    if (sandbox.exitStatus != 0) {
        const wxString said = FirstLine(sandbox.errors);
        const wxString why = said.empty() ? wxString::Format(_("exit status %d"), sandbox.exitStatus) : said;
        return {false, Unsandboxed(wxString::Format(_("bubblewrap cannot start it here, most likely because user "
                                                      "namespaces are turned off (%s)."),
                                                    why))};
    }
    // Only a folder known to be missing: one this user may not look into may still be bound.
    std::error_code unknown;
    if (const std::string folder = BusSocketFolder(accessibilityBus);
        !folder.empty() && std::filesystem::status(folder, unknown).type() == std::filesystem::file_type::not_found)
        return {false, Unsandboxed(wxString::Format(_("the screen readers' bus it must reach is gone (%s is "
                                                      "missing); logging in again mends it."),
                                                    wxString::FromUTF8(folder)))};
    return {true, wxString()};
}
