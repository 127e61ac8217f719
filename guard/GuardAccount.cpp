#include "GuardAccount.h"

#include "common/UserFolders.h"
#include "guard/AccountImport.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Acts on files with the user's rights, and none of root's groups, until it
// goes out of scope.
class AsUser
{
public:
    AsUser(uid_t uid, gid_t gid)
    {
        const int count = ::getgroups(0, nullptr);
        m_groups.resize(count > 0 ? size_t(count) : 0);
        if (count > 0 && ::getgroups(count, m_groups.data()) != count)
            return;
        m_ok = ::setgroups(1, &gid) == 0 && ::setegid(gid) == 0 && ::seteuid(uid) == 0;
    }
    ~AsUser()
    {
        // Back to root's rights: nothing runs on if they cannot be had back.
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort();
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

    bool Ok() const { return m_ok; }

private:
    std::vector<gid_t> m_groups;
    bool m_ok = false;
};

std::string Reason()
{
    return std::strerror(errno);
}

// The account an administrator names, and where the browser keeps its files.
struct Account
{
    uid_t uid = 0;
    gid_t gid = 0;
    fs::path folder;
};

std::optional<Account> AccountNamed(const std::string& user, const char* command, std::string& problem)
{
    if (::geteuid() != 0) {
        problem = std::string("Only an administrator can do that: pkexec tovia-skyquill-guard ") + command + " " + user;
        return std::nullopt;
    }
    const passwd* entry = ::getpwnam(user.c_str());
    if (!entry) {
        problem = "There is no account \"" + user + "\".";
        return std::nullopt;
    }
    if (entry->pw_uid == 0) {
        problem = "The administrator's own account cannot be guarded.";
        return std::nullopt;
    }
    // Where the browser keeps them when its user names no other folder.
    return Account{entry->pw_uid, entry->pw_gid, ProgramPath(fs::path(entry->pw_dir) / ".config")};
}

// The store's files belong to whoever owns its folder: the service's own user.
void GiveToTheGuard(const fs::path& stateDir, std::string& problem)
{
    struct stat owner{};
    if (::stat(stateDir.c_str(), &owner) != 0)
        return;
    for (const char* name : {"guard.sqlite", "guard.sqlite-wal", "guard.sqlite-shm"})
        if (::chown((stateDir / name).c_str(), owner.st_uid, owner.st_gid) != 0 && errno != ENOENT)
            problem += "\"" + (stateDir / name).string() + "\" cannot be given to the guard (" + Reason() + "). ";
}

} // namespace

int GuardAccount(const std::string& user, const fs::path& stateDir, std::string& problem)
{
    const std::optional<Account> account = AccountNamed(user, "--guard", problem);
    if (!account)
        return 1;
    const uid_t uid = account->uid;
    const gid_t gid = account->gid;
    const fs::path& folder = account->folder;

    std::optional<AccountData> data;
    wxString why;
    {
        AsUser as(uid, gid);
        if (!as.Ok()) {
            problem = "The account's files cannot be read with its own rights (" + Reason() + ").";
            return 1;
        }
        data = ReadAccountFiles(folder, why);
    }
    if (!data) {
        problem = why.utf8_string() + " Nothing was moved.";
        return 1;
    }

    {
        GuardStore store(stateDir);
        if (!store.Ready() || !store.Import(uid, *data, std::time(nullptr))) {
            problem = "The guard's store in \"" + stateDir.string() + "\" cannot be written (" +
                      store.Problem().utf8_string() + "). Nothing was moved.";
            return 1;
        }
    }
    GiveToTheGuard(stateDir, problem);

    // They no longer count; what they held is now the guard's.
    AsUser as(uid, gid);
    for (const fs::path& file : AccountFiles(folder))
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            problem += "\"" + file.string() + "\" could not be removed (" + Reason() + "); it no longer counts. ";
    return 0;
}

int ReleaseAccount(const std::string& user, const fs::path& stateDir, std::string& problem)
{
    const std::optional<Account> account = AccountNamed(user, "--release", problem);
    if (!account)
        return 1;
    GuardStore store(stateDir);
    const std::optional<bool> guarded = store.Ready() ? store.Guarded(account->uid) : std::nullopt;
    const std::optional<AccountData> data = guarded.value_or(false) ? store.Export(account->uid) : std::nullopt;
    if (!guarded || (*guarded && !data)) {
        problem = "The guard's store in \"" + stateDir.string() + "\" cannot be read (" + store.Problem().utf8_string() +
                  ").";
        return 1;
    }
    if (!*guarded) {
        problem = "The account \"" + user + "\" is not guarded.";
        return 1;
    }
    wxString why;
    {
        AsUser as(account->uid, account->gid);
        if (!as.Ok() || !WriteAccountFiles(account->folder, *data, why)) {
            problem = "The account's own files cannot be written (" +
                      (why.empty() ? Reason() : why.utf8_string()) + "). The guard keeps them.";
            return 1;
        }
    }
    const bool released = store.Release(account->uid);
    GiveToTheGuard(stateDir, problem);
    if (!released) {
        problem = "The account could not be released (" + store.Problem().utf8_string() + ").";
        return 1;
    }
    return 0;
}
