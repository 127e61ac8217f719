#include "ChildSetup.h"

#include "common/SafeFile.h"
#include "common/WholeNumber.h"
#include "info/ApplicationInfo.h"
#include "session/ChildAccount.h"

#include <wx/arrstr.h>

#include <gio/gio.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const wxString kGuardCommand = "tovia-skyquill-guard";
// The groups whose members administer a Debian system.
constexpr std::array<const char*, 3> kAdministratorGroups = {"sudo", "admin", "wheel"};
constexpr unsigned kDefaultFirstUserUid = 1000;
constexpr std::size_t kMaxSystemFileBytes = 16 * 1024 * 1024;

const char* const kAccountsService = "org.freedesktop.Accounts";
const char* const kAccountsPath = "/org/freedesktop/Accounts";
const char* const kAccountsUser = "org.freedesktop.Accounts.User";

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

template <typename T>
struct GObjectUnref
{
    void operator()(T* object) const { g_object_unref(object); }
};
using Bus = std::unique_ptr<GDBusConnection, GObjectUnref<GDBusConnection>>;

struct Reporter
{
    std::FILE* out;
    std::FILE* err;
    void Say(const wxString& text) const { std::fprintf(out, "%s\n", text.utf8_str().data()); }
    bool Fail(const wxString& text) const
    {
        std::fprintf(err, "tovia-skyquill-child-setup: %s\n", text.utf8_str().data());
        return false;
    }
};

bool IsAdministratorGroup(const char* group)
{
    for (const char* name : kAdministratorGroups)
        if (std::strcmp(group, name) == 0)
            return true;
    return false;
}

// The account as the system's own files hold it, under root.
AccountFacts ReadAccount(const fs::path& root, const wxString& name)
{
    AccountFacts facts;
    const std::string wanted = name.utf8_string();
    gid_t group = 0;
    if (File accounts{std::fopen((root / "etc/passwd").c_str(), "re")}) {
        while (const ::passwd* entry = fgetpwent(accounts.get())) {
            if (wanted == entry->pw_name) {
                facts.exists = true;
                facts.uid = entry->pw_uid;
                group = entry->pw_gid;
                break;
            }
        }
    }
    if (!facts.exists)
        return facts;
    if (File groups{std::fopen((root / "etc/group").c_str(), "re")}) {
        while (const ::group* entry = fgetgrent(groups.get())) {
            if (!IsAdministratorGroup(entry->gr_name))
                continue;
            bool member = entry->gr_gid == group;
            for (char** each = entry->gr_mem; each && *each && !member; ++each)
                member = wanted == *each;
            facts.administrator = facts.administrator || member;
        }
    }
    return facts;
}

// UID_MIN of login.defs: the first uid given to a person's account.
unsigned FirstUserUid(const fs::path& root)
{
    const FileBytes defs = ReadRegularFile(root / "etc/login.defs", kMaxSystemFileBytes);
    for (wxString line : wxSplit(wxString::FromUTF8(defs.bytes), '\n')) {
        line.Trim(false).Trim(true);
        if (!line.StartsWith("UID_MIN") || (line[7] != ' ' && line[7] != '\t'))
            continue;
        if (const auto uid = WholeNumber(line.Mid(8).Trim(false), 0xFFFFFFFEll))
            return unsigned(*uid);
    }
    return kDefaultFirstUserUid;
}

// The person who runs the command through pkexec or sudo.
std::optional<unsigned> InvokerUid()
{
    for (const char* variable : {"PKEXEC_UID", "SUDO_UID"})
        if (const char* value = std::getenv(variable))
            if (const auto uid = WholeNumber(value, 0xFFFFFFFEll))
                return unsigned(*uid);
    return std::nullopt;
}

// Runs one of the system's tools with fixed arguments, never through a shell;
// its complaints go to err. Returns whether it succeeded.
bool RunTool(const std::vector<wxString>& arguments, const std::string& input, const Reporter& report)
{
    std::vector<std::string> bytes;
    for (const wxString& argument : arguments)
        bytes.push_back(argument.utf8_string());
    std::vector<const gchar*> argv;
    for (const std::string& argument : bytes)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    const auto flags = GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                        G_SUBPROCESS_FLAGS_STDERR_PIPE);
    std::unique_ptr<GSubprocess, GObjectUnref<GSubprocess>> process(g_subprocess_newv(argv.data(), flags, &error));
    if (!process) {
        report.Fail(wxString::Format("cannot run %s: %s", arguments[0], wxString::FromUTF8(error->message)));
        g_error_free(error);
        return false;
    }
    std::unique_ptr<GBytes, decltype(&g_bytes_unref)> in(g_bytes_new(input.data(), input.size()), &g_bytes_unref);
    GBytes* errors = nullptr;
    const bool ran = g_subprocess_communicate(process.get(), in.get(), nullptr, nullptr, &errors, &error);
    if (errors) {
        gsize size = 0;
        const auto* text = static_cast<const char*>(g_bytes_get_data(errors, &size));
        if (size > 0)
            std::fwrite(text, 1, size, report.err);
        g_bytes_unref(errors);
    }
    if (!ran) {
        report.Fail(wxString::Format("%s: %s", arguments[0], wxString::FromUTF8(error->message)));
        g_error_free(error);
        return false;
    }
    if (!g_subprocess_get_successful(process.get())) {
        report.Fail(wxString::Format("%s failed", arguments[0]));
        return false;
    }
    return true;
}

// The shadow tools act on the files under root with --prefix.
std::vector<wxString> ShadowTool(const char* tool, const fs::path& root)
{
    std::vector<wxString> arguments{wxString("/usr/sbin/") + tool};
    if (root != "/")
        arguments.insert(arguments.end(), {"--prefix", wxString(root.string())});
    return arguments;
}

bool CreateAccount(const ChildSetupOptions& options, const Reporter& report)
{
    auto add = ShadowTool("useradd", options.root);
    add.insert(add.end(), {"--create-home", "--user-group", "--shell", "/bin/bash"});
    if (!options.fullName.empty())
        add.insert(add.end(), {"--comment", options.fullName});
    add.push_back(options.account);
    if (!RunTool(add, {}, report))
        return false;
    report.Say("Made the account " + options.account + ".");

    std::string password;
    if (options.passwordOnStdin)
        std::getline(std::cin, password);
    if (password.empty()) {
        // A young child's account logs in with a click, as the parent chose.
        auto unlock = ShadowTool("usermod", options.root);
        unlock.insert(unlock.end(), {"--password", "", options.account});
        if (!RunTool(unlock, {}, report))
            return false;
        report.Say(options.account + " logs in without a password; give it one with: passwd " + options.account);
        return true;
    }
    // On standard input, never in an argument that every user can read.
    const std::string line = options.account.utf8_string() + ":" + password + "\n";
    return RunTool({"/usr/sbin/chpasswd"}, line, report);
}

// Whether AccountsService runs on the system bus now.
bool AccountsServiceRuns(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", kAccountsService), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Sets the session through the running service, which keeps its own file.
bool SetSessionOnBus(GDBusConnection* bus, const wxString& account, const Reporter& report)
{
    GError* error = nullptr;
    const auto call = [&](const char* path, const char* interface, const char* method, GVariant* arguments,
                          const GVariantType* type) {
        return g_dbus_connection_call_sync(bus, kAccountsService, path, interface, method, arguments, type,
                                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    };
    GVariant* found = call(kAccountsPath, kAccountsService, "FindUserByName",
                           g_variant_new("(s)", account.utf8_str().data()), G_VARIANT_TYPE("(o)"));
    if (found) {
        const gchar* path = nullptr;
        g_variant_get(found, "(&o)", &path);
        const std::string session = ChildSessionName.utf8_string();
        const std::array<std::pair<const char*, const char*>, 3> settings = {
            {{"SetSession", session.c_str()}, {"SetXSession", session.c_str()}, {"SetSessionType", "wayland"}}};
        for (const auto& [method, value] : settings) {
            GVariant* done = call(path, kAccountsUser, method, g_variant_new("(s)", value), nullptr);
            if (!done)
                break;
            g_variant_unref(done);
        }
        g_variant_unref(found);
    }
    if (error) {
        report.Fail("AccountsService refused: " + wxString::FromUTF8(error->message));
        g_error_free(error);
        return false;
    }
    report.Say("AccountsService: the session of " + account + " is now " + ChildSessionName + ".");
    return true;
}

// Writes the setting into AccountsService's file, which the service reads when it starts.
bool SetSessionInFile(const fs::path& root, const wxString& account, const Reporter& report)
{
    const fs::path folder = root / "var/lib/AccountsService/users";
    const fs::path path = folder / account.utf8_string();
    const FileBytes before = ReadRegularFile(path, kMaxSystemFileBytes);
    if (before.outcome == FileBytes::Outcome::Failed)
        return report.Fail(PathText(path) + " cannot be read: " + before.problem);
    const auto after = WithChildSession(before.bytes);
    if (!after)
        return report.Fail(PathText(path) + " is damaged; mend it or remove it, then run this again");
    if (const int error = CreatePrivateFolder(folder); error != 0)
        return report.Fail(PathText(folder) + " cannot be made: " + ErrorText(error));
    if (const int error = ReplaceFileAtomically(path, *after, 0600); error != 0)
        return report.Fail(PathText(path) + " cannot be written: " + ErrorText(error));
    report.Say("Wrote " + PathText(path) + ": the session of " + account + " is now " + ChildSessionName + ".");
    return true;
}

bool SetSession(const ChildSetupOptions& options, const Reporter& report)
{
    if (options.root == "/") {
        Bus bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr));
        if (bus && AccountsServiceRuns(bus.get()))
            return SetSessionOnBus(bus.get(), options.account, report);
    }
    return SetSessionInFile(options.root, options.account, report);
}

// The guard command beside this one, else where the system keeps programs;
// under another root, only that system's own.
std::optional<fs::path> FindGuard(const fs::path& root)
{
    std::vector<fs::path> folders;
    if (root == "/")
        folders.push_back(ApplicationInfo::AppFolder().utf8_string());
    for (const char* folder : {"usr/local/sbin", "usr/local/bin", "usr/sbin", "usr/bin"})
        folders.push_back(root / folder);
    for (const fs::path& folder : folders) {
        const fs::path candidate = folder / kGuardCommand.utf8_string();
        if (g_file_test(candidate.c_str(), G_FILE_TEST_IS_EXECUTABLE) &&
            !g_file_test(candidate.c_str(), G_FILE_TEST_IS_DIR))
            return candidate;
    }
    return std::nullopt;
}

bool Guard(const ChildSetupOptions& options, const Reporter& report)
{
    const auto guard = FindGuard(options.root);
    if (!guard) {
        report.Say("The guard service (" + kGuardCommand + ") is not installed: " + options.account +
                   "'s settings are not guarded. Install it, then run this again.");
        return true;
    }
    std::vector<wxString> arguments{wxString(guard->string()), "--guard", options.account};
    if (options.root != "/")
        arguments.insert(arguments.end(),
                         {"--state-dir", wxString((options.root / "var/lib" / kGuardCommand.utf8_string()).string())});
    if (!RunTool(arguments, {}, report))
        return false;
    report.Say("The guard service guards " + options.account + ".");
    return true;
}

} // namespace

std::optional<ChildSetupOptions> ParseChildSetupArguments(int argc, char** argv, wxString& problem)
{
    ChildSetupOptions options;
    bool named = false;
    for (int n = 1; n < argc; ++n) {
        const wxString argument = wxString::FromUTF8(argv[n]);
        const bool hasValue = n + 1 < argc;
        if (argument == "--help" || argument == "-h")
            return std::nullopt;
        if (argument == "--create")
            options.create = true;
        else if (argument == "--password-stdin")
            options.passwordOnStdin = true;
        else if (argument == "--full-name" && hasValue)
            options.fullName = wxString::FromUTF8(argv[++n]);
        else if (argument == "--root" && hasValue)
            options.root = fs::absolute(argv[++n]).lexically_normal();
        else if (!argument.StartsWith("-") && !named) {
            options.account = argument;
            named = true;
        } else {
            problem = "unexpected argument " + argument;
            return std::nullopt;
        }
    }
    if (problem.empty())
        problem = AccountNameProblem(options.account);
    if (problem.empty())
        problem = FullNameProblem(options.fullName);
    if (problem.empty() && !options.create && (options.passwordOnStdin || !options.fullName.empty()))
        problem = "--password-stdin and --full-name go with --create only";
    // chpasswd knows no other root: it would set a password on this system.
    if (problem.empty() && options.passwordOnStdin && options.root != "/")
        problem = "--password-stdin does not go with --root";
    if (!problem.empty())
        return std::nullopt;
    return options;
}

int RunChildSetup(const ChildSetupOptions& options, std::FILE* out, std::FILE* err)
{
    const Reporter report{out, err};
    if (options.root == "/" && geteuid() != 0) {
        report.Fail("this changes the system's accounts: run it as root (with sudo or pkexec)");
        return 1;
    }
    const AccountFacts facts = ReadAccount(options.root, options.account);
    const wxString refusal =
        AccountRefusal(options.account, facts, options.create, FirstUserUid(options.root), InvokerUid());
    if (!refusal.empty()) {
        report.Fail(refusal);
        return 1;
    }
    if (options.create && !CreateAccount(options, report))
        return 1;
    if (!SetSession(options, report) || !Guard(options, report))
        return 1;
    report.Say(options.account + " now logs in to Tovia Skyquill alone.");
    return 0;
}
