#include "common/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/translation.h>

namespace fs = std::filesystem;

namespace {

const std::string kTemporaryMark = ".tmp-";

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileLock::FileLock(const fs::path& lockPath) : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    if (m_fd.get() < 0) {
        m_error = errno;
        return;
    }
    while (::flock(m_fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            m_error = errno;
            return;
        }
    }
}

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

FileBytes ReadRegularFile(const fs::path& path, std::size_t maxBytes)
{
    FileBytes result;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        result.outcome = errno == ENOENT ? FileBytes::Outcome::Missing : FileBytes::Outcome::Failed;
        result.problem = ErrorText(errno);
        return result;
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) {
        result.problem = ErrorText(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.problem = ErrorText(EISDIR);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.problem = _("it is not a regular file");
        return result;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        result.problem = wxString::Format(_("it is larger than %zu bytes"), maxBytes);
        return result;
    }

    // The size may change while reading; never read past the limit.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.problem = ErrorText(errno);
            return result;
        }
        if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            result.problem = wxString::Format(_("it is larger than %zu bytes"), maxBytes);
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    result.outcome = FileBytes::Outcome::Read;
    return result;
}

int ReplaceFileAtomically(const fs::path& target, const std::string& bytes, mode_t mode)
{
    std::string pattern = target.string() + kTemporaryMark + "XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    const fs::path temporary = pattern;
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return error;
    };

    if (::fchmod(fd.get(), mode) != 0)
        return fail(errno);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (::close(fd.release()) != 0)
        return fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);

    // Make the rename itself durable.
    FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return 0;
}

int SetAsideDamaged(const fs::path& target, const std::string& damaged, const std::string& repaired, fs::path& kept)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    int fd = -1;
    for (int n = 1; fd < 0; ++n) {
        kept = target;
        kept += std::string(".damaged-") + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    FileDescriptor out(fd);
    if (::write(out.get(), damaged.data(), damaged.size()) != ssize_t(damaged.size()) || ::fsync(out.get()) != 0) {
        const int error = errno ? errno : EIO;
        ::unlink(kept.c_str());
        return error;
    }
    if (const int error = ReplaceFileAtomically(target, repaired, 0600)) {
        ::unlink(kept.c_str());
        return error;
    }
    return 0;
}

void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string prefix = target.filename().string() + kTemporaryMark;
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names mkostemp makes from the pattern: six characters after the mark.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->is_regular_file(ec))
            ::unlink(it->path().c_str());
    }
}

fs::path FollowLinks(const fs::path& path)
{
    fs::path current = path;
    // A bounded walk: a loop of links ends here and the open then fails as it should.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(current, ec))
            return current;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            return current;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

wxString PathText(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

int CreatePrivateFolder(const fs::path& folder)
{
    std::error_code ec;
    if (fs::exists(folder, ec))
        return 0;
    fs::create_directories(folder.parent_path(), ec);
    return ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST ? errno : 0;
}
