#pragma once

// The real guard on a private system bus, and test accounts to use it, for
// tests that run as root (as CI does): a dbus-daemon with a copy of Debian's
// system bus configuration whose <listen> is the test's own socket (and which
// writes no pid file of the machine's), plus the project's bus policy; the
// guard with a state folder of the test's own; DBUS_SYSTEM_BUS_ADDRESS
// pointing at that bus while it lives.

#include "support/TestAccount.h"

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

// A test account as the guard's tests use it: programs run as it (setpriv,
// so that the pid is the program's own) with the test's bus and display,
// and files written as it.
class GuardTestAccount
{
public:
    explicit GuardTestAccount(const std::string& stem) : m_account(stem) {}
    GuardTestAccount(const GuardTestAccount&) = delete;
    GuardTestAccount& operator=(const GuardTestAccount&) = delete;

    bool Made() const { return m_account.Ok() && !m_account.Name().empty(); }
    const std::string& Name() const { return m_account.Name(); }
    const std::filesystem::path& Home() const { return m_account.Home(); }
    // "~/.config/Tovia Skyquill" of the account.
    std::filesystem::path ProgramFolder() const { return Home() / ".config" / "Tovia Skyquill"; }

    // Writes a file the account owns, making its folders as the account would.
    void WriteFile(const std::filesystem::path& file, const std::string& text) const;

    // Runs the command as the account; its standard output in output, its exit status returned.
    int Run(const std::vector<std::string>& command, std::string* output = nullptr) const;

    // Calls the guard as the account through guard-probe; its output.
    std::string Probe(const std::vector<std::string>& arguments) const;

    // The environment a program run as the account gets, and its command's start.
    std::vector<std::string> Environment() const;
    std::vector<std::string> AsAccount() const;

    // Lets the account use the test's X display, and gives it a session bus
    // of its own, which ends with the account (GLib would start one for the
    // browser that outlives the test, and the engine's sandbox needs one).
    void AllowDisplay();

    ~GuardTestAccount();

private:
    TestAccount m_account;
    std::string m_sessionBus;  // its address, once started
    pid_t m_sessionBusPid = -1;
};
