#include "support/TestAccount.h"

#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

TestAccount::TestAccount(const std::string& stem)
{
    if (::geteuid() != 0) {
        m_uid = ::geteuid();
        m_gid = ::getegid();
        return;
    }
    m_name = stem + std::to_string(::getpid());
    const std::string command =
        "useradd --create-home --user-group --shell /usr/sbin/nologin " + m_name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        m_problem = "useradd failed";
        m_name.clear();
        return;
    }
    const passwd* entry = ::getpwnam(m_name.c_str());
    if (!entry) {
        m_problem = "the new account has no entry";
        return;
    }
    m_uid = entry->pw_uid;
    m_gid = entry->pw_gid;
    m_home = entry->pw_dir;
}

TestAccount::~TestAccount()
{
    if (m_name.empty())
        return;
    // The program's processes end with it, a moment after the test ended it.
    const std::string command = "userdel --remove " + m_name + " >/dev/null 2>&1";
    for (int attempt = 0; attempt < 50 && std::system(command.c_str()) != 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void TestAccount::Own(const fs::path& folder) const
{
    if (m_name.empty())
        return;
    std::error_code ec;
    const auto own = [&](const fs::path& path) {
        // A file that went away meanwhile needs no owner.
        [[maybe_unused]] const int ignored = ::lchown(path.c_str(), m_uid, gid_t(-1));
    };
    own(folder);
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec))
        own(it->path());
}

std::vector<std::string> TestAccount::RunAs() const
{
    if (m_name.empty())
        return {};
    return {"/usr/sbin/runuser", "-u", m_name, "--"};
}

fs::path TestAccount::DisplayCookie(const fs::path& folder) const
{
    const char* cookie = std::getenv("XAUTHORITY");
    if (!cookie || !*cookie)
        return {};
    const fs::path copy = folder / ".Xauthority";
    std::error_code ec;
    fs::copy_file(cookie, copy, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return {};
    Own(copy);
    return copy;
}
