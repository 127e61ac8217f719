#include "GuardAccount.h"

#include "common/UserFolders.h"
#include "guard/AccountImport.h"

#include <cerrno>
#include <cstring>
#include <ctime>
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

} // namespace

int GuardAccount(const std::string& user, const fs::path& stateDir, std::string& problem)
{
    if (::geteuid() != 0) {
        problem = "Only an administrator can guard an account: pkexec tovia-skyquill-guard --guard " + user;
        return 1;
    }
    const passwd* entry = ::getpwnam(user.c_str());
    if (!entry) {
        problem = "There is no account \"" + user + "\".";
        return 1;
    }
    const uid_t uid = entry->pw_uid;
    const gid_t gid = entry->pw_gid;
    if (uid == 0) {
        problem = "The administrator's own account cannot be guarded.";
        return 1;
    }
    // Where the browser keeps them when its user names no other folder.
    const fs::path folder = ProgramPath(fs::path(entry->pw_dir) / ".config");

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
    // The store's files belong to whoever owns its folder: the service's own user.
    struct stat owner{};
    if (::stat(stateDir.c_str(), &owner) == 0)
        for (const char* name : {"guard.sqlite", "guard.sqlite-wal", "guard.sqlite-shm"})
            if (::chown((stateDir / name).c_str(), owner.st_uid, owner.st_gid) != 0 && errno != ENOENT)
                problem += "\"" + (stateDir / name).string() + "\" cannot be given to the guard (" + Reason() + "). ";

    // They no longer count; what they held is now the guard's.
    AsUser as(uid, gid);
    for (const fs::path& file : AccountFiles(folder))
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            problem += "\"" + file.string() + "\" could not be removed (" + Reason() + "); it no longer counts. ";
    return 0;
}
