#include "support/PrivateGuard.h"

#include "support/ScratchHome.h"

#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The output and exit status of a command, run by the shell.
int Capture(const std::string& command, std::string* output)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, read);
    const int status = ::pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

pid_t Spawn(const std::vector<std::string>& command, const std::string& logFile)
{
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool NameOwned(const std::string& address)
{
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection)
        return false;
    gboolean owned = FALSE;
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "com.pipwander.ToviaSkyquill.Guard"),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(connection);
    return owned;
}

} // namespace

PrivateGuard::PrivateGuard()
{
    std::string pattern = (fs::temp_directory_path() / "skyquill-guard-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        m_problem = "no scratch folder";
        return;
    }
    m_folder = pattern;
    // The bus drops to its own user, which must still reach its socket.
    fs::permissions(m_folder, fs::perms(0755));
    const std::string socket = (m_folder / "bus").string();
    std::string config = ReadWholeFile("/usr/share/dbus-1/system.conf");
    const std::string listen = "<listen>unix:path=/run/dbus/system_bus_socket</listen>";
    const size_t at = config.find(listen);
    const size_t pidFile = config.find("<pidfile>");
    if (at == std::string::npos || pidFile == std::string::npos) {
        m_problem = "the system bus configuration is not as expected";
        return;
    }
    config.replace(at, listen.size(), "<listen>unix:path=" + socket + "</listen>");
    // Two tests' buses must not fight over the machine's pid file.
    config.erase(pidFile, config.find("</pidfile>", pidFile) + 10 - pidFile);
    const size_t end = config.rfind("</busconfig>");
    config.insert(end, std::string("<include>") + SKYQUILL_GUARD_POLICY + "</include>\n");
    WriteWholeFile(m_folder / "system.conf", config);

    std::string pid;
    if (Capture("dbus-daemon --config-file=" + (m_folder / "system.conf").string() + " --fork --print-pid=1 2>/dev/null",
                &pid) != 0) {
        m_problem = "dbus-daemon did not start";
        return;
    }
    m_bus = std::atoi(pid.c_str());
    m_address = "unix:path=" + socket;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.c_str(), 1);
    if (!StartGuard())
        m_problem = "the guard did not take its name";
}

PrivateGuard::~PrivateGuard()
{
    StopGuard(SIGTERM);
    if (m_bus > 0)
        ::kill(m_bus, SIGTERM);
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

bool PrivateGuard::StartGuard()
{
    m_guard = Spawn({SKYQUILL_GUARD_EXECUTABLE, "--state-dir", StateDir().string()}, (m_folder / "guard.log").string());
    for (int tries = 0; tries < 200; ++tries) {
        if (NameOwned(m_address))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void PrivateGuard::StopGuard(int signal)
{
    if (m_guard <= 0)
        return;
    ::kill(m_guard, signal);
    ::waitpid(m_guard, nullptr, 0);
    m_guard = -1;
}

int PrivateGuard::Command(const std::string& command, const std::string& user) const
{
    return Capture(Quoted(SKYQUILL_GUARD_EXECUTABLE) + " " + command + " " + Quoted(user) + " --state-dir " +
                       Quoted(StateDir().string()) + " >/dev/null 2>&1",
                   nullptr);
}

void GuardTestAccount::WriteFile(const fs::path& file, const std::string& text) const
{
    Run({"mkdir", "-p", file.parent_path().string()});
    // Copied by the account from a file of the test's own.
    const fs::path staged = fs::temp_directory_path() / ("skyquill-stage-" + std::to_string(::getpid()));
    WriteWholeFile(staged, text);
    fs::permissions(staged, fs::perms(0644));
    Run({"cp", staged.string(), file.string()});
    fs::remove(staged);
}

std::vector<std::string> GuardTestAccount::Environment() const
{
    std::vector<std::string> variables = {"HOME=" + Home().string(), "USER=" + Name(), "LOGNAME=" + Name(),
                                          "PATH=/usr/local/bin:/usr/bin:/bin"};
    for (const char* name : {"DBUS_SYSTEM_BUS_ADDRESS", "DISPLAY", "LANG", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            variables.push_back(std::string(name) + "=" + value);
    variables.push_back("XAUTHORITY=" + (Home() / ".Xauthority").string());
    if (!m_sessionBus.empty())
        variables.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_sessionBus);
    return variables;
}

std::vector<std::string> GuardTestAccount::AsAccount() const
{
    return {"setpriv", "--reuid=" + std::to_string(m_account.Uid()), "--regid=" + std::to_string(m_account.Gid()),
            "--init-groups", "--reset-env", "--", "env"};
}

int GuardTestAccount::Run(const std::vector<std::string>& command, std::string* output) const
{
    std::string line;
    for (const std::string& part : AsAccount())
        line += Quoted(part) + " ";
    for (const std::string& variable : Environment())
        line += Quoted(variable) + " ";
    for (const std::string& part : command)
        line += Quoted(part) + " ";
    return Capture(line + "2>/dev/null", output);
}

std::string GuardTestAccount::Probe(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command = {SKYQUILL_GUARD_PROBE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    Run(command, &output);
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

GuardTestAccount::~GuardTestAccount()
{
    if (m_sessionBusPid > 0)
        ::kill(m_sessionBusPid, SIGTERM);
}

void GuardTestAccount::AllowDisplay()
{
    std::string started;
    if (m_sessionBus.empty() && Run({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"},
                                    &started) == 0) {
        std::istringstream lines(started);
        std::string pid;
        std::getline(lines, m_sessionBus);
        std::getline(lines, pid);
        m_sessionBusPid = std::atoi(pid.c_str());
    }

    const char* display = std::getenv("DISPLAY");
    if (!display)
        return;
    const fs::path cookie = fs::temp_directory_path() / ("skyquill-cookie-" + std::to_string(::getpid()));
    Capture("xauth extract " + Quoted(cookie.string()) + " " + Quoted(display) + " 2>/dev/null", nullptr);
    fs::permissions(cookie, fs::perms(0644));
    Run({"xauth", "-q", "-f", (Home() / ".Xauthority").string(), "merge", cookie.string()});
    fs::remove(cookie);
}
