#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// An ordinary user for tests that must not run as root: the engine's sandbox,
// for one, keeps root's powers inside it. When the tests run as root (as CI
// does), the account is made with useradd, with a home under /home, and
// removed with it when the test ends (its processes must have ended by then);
// otherwise the tests' own user is it.
class TestAccount
{
public:
    // stem starts the account's name; the test's process id ends it.
    explicit TestAccount(const std::string& stem = "skyq");
    ~TestAccount();
    TestAccount(const TestAccount&) = delete;
    TestAccount& operator=(const TestAccount&) = delete;

    // False when the account could not be made; the reason is in Problem().
    bool Ok() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }
    // The account's name; empty when the tests' own user is the account.
    const std::string& Name() const { return m_name; }

    // The account's own home under /home, made with it; empty when the tests'
    // own user is the account (the test then uses its scratch home).
    const std::filesystem::path& Home() const { return m_home; }

    // Gives the account this folder and everything in it.
    void Own(const std::filesystem::path& folder) const;

    // What a command starts with to run as the account ("runuser -u NAME --"),
    // or nothing when the tests already run as an ordinary user.
    std::vector<std::string> RunAs() const;

    // A copy in the folder of the display's access cookie ($XAUTHORITY) that
    // the account can read; empty when the display has none.
    std::filesystem::path DisplayCookie(const std::filesystem::path& folder) const;

private:
    std::string m_name;  // empty: the tests' own user
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    std::filesystem::path m_home;
    std::string m_problem;
};
