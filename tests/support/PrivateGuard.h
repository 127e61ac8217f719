#pragma once

// The real guard on a private system bus, and test accounts to use it, for
// tests that run as root (as CI does): a dbus-daemon with a copy of Debian's
// system bus configuration whose <listen> is the test's own socket (and which
// writes no pid file of the machine's), plus the project's bus policy; the
// guard with a state folder of the test's own; DBUS_SYSTEM_BUS_ADDRESS
// pointing at that bus while it lives.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class PrivateGuard
{
public:
    PrivateGuard();
    ~PrivateGuard();
    PrivateGuard(const PrivateGuard&) = delete;
    PrivateGuard& operator=(const PrivateGuard&) = delete;

    // Whether the bus and the guard are up; Problem() says why not.
    bool Ready() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path StateDir() const { return m_folder / "state"; }
    std::filesystem::path Database() const { return StateDir() / "guard.sqlite"; }
    const std::string& Address() const { return m_address; }

    // Starts the guard and waits until it owns its name on the bus.
    bool StartGuard();
    // Ends the guard with the signal and waits for it.
    void StopGuard(int signal);
    pid_t GuardPid() const { return m_guard; }

    // Runs tovia-skyquill-guard --guard USER (or --release USER) with this state folder; its exit status.
    int GuardAccount(const std::string& user) const { return Command("--guard", user); }
    int ReleaseAccount(const std::string& user) const { return Command("--release", user); }

private:
    int Command(const std::string& command, const std::string& user) const;

    std::filesystem::path m_folder;
    std::string m_address;
    std::string m_problem;
    pid_t m_bus = -1;
    pid_t m_guard = -1;
};

// An ordinary account for the test, made with useradd and removed with its
// home when the test ends.
class TestAccount
{
public:
    explicit TestAccount(const std::string& stem);
    ~TestAccount();
    TestAccount(const TestAccount&) = delete;
    TestAccount& operator=(const TestAccount&) = delete;

    bool Made() const { return m_uid != uid_t(-1); }
    const std::string& Name() const { return m_name; }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }
    const std::filesystem::path& Home() const { return m_home; }
    // "~/.config/Tovia Skyquill" of the account.
    std::filesystem::path ProgramFolder() const { return m_home / ".config" / "Tovia Skyquill"; }

    // Writes a file the account owns, making its folders as the account would.
    void WriteFile(const std::filesystem::path& file, const std::string& text) const;

    // Runs the command as the account (setpriv, so that the pid is the
    // command's own) with the bus and the display of the test; its standard
    // output in output, its exit status returned.
    int Run(const std::vector<std::string>& command, std::string* output = nullptr) const;

    // Calls the guard as the account through guard-probe; its output.
    std::string Probe(const std::vector<std::string>& arguments) const;

    // The environment a program run as the account gets, and its command's start.
    std::vector<std::string> Environment() const;
    std::vector<std::string> AsAccount() const;

    // Lets the account use the test's X display.
    void AllowDisplay() const;

private:
    std::string m_name;
    uid_t m_uid = uid_t(-1);
    gid_t m_gid = gid_t(-1);
    std::filesystem::path m_home;
};
