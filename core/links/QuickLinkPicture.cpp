#include "links/QuickLinkPicture.h"

#include "info/ApplicationInfo.h"
#include "settings/SafeFile.h"
#include "settings/UserFolders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

wxString Text(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool IsUnwritableFolderError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Copies source into folder under the name; returns 0 or the errno of the
// destination step that failed. A source that cannot be read sets sourceError.
int CopyInto(int sourceFd, const fs::path& folder, const fs::path& name, int& sourceError)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return ec.value();

    std::string pattern = (folder / ("." + name.string() + ".tmp-XXXXXX")).string();
    FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    const fs::path temporary = pattern;
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return error;
    };

    if (::lseek(sourceFd, 0, SEEK_SET) < 0) {
        sourceError = errno;
        return fail(0);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(sourceFd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            sourceError = errno;
            return fail(0);
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out.get(), buffer + written, static_cast<size_t>(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return fail(errno);
            }
            written += w;
        }
    }
    if (::fchmod(out.get(), 0644) != 0 || ::fsync(out.get()) != 0)
        return fail(errno);
    if (::rename(temporary.c_str(), (folder / name).c_str()) != 0)
        return fail(errno);
    return 0;
}

} // namespace

fs::path UserPictureFolder()
{
    return UserDataHome() / std::string(ApplicationInfo::AppTitle.utf8_str());
}

PictureCopy CopyQuickLinkPicture(const fs::path& source, const fs::path& programFolder, const fs::path& userFolder)
{
    PictureCopy result;
    const fs::path name = source.filename();
    auto failed = [&](int error) {
        result.error = wxString::Format("The picture \"%s\" could not be copied: %s.", Text(source),
                                        wxString::FromUTF8(std::strerror(error)));
        return result;
    };

    // Non-blocking: a FIFO would otherwise wait for a writer before fstat could refuse it.
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0)
        return failed(errno);
    struct stat info{};
    if (::fstat(in.get(), &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode))
        return failed(EISDIR);

    for (const fs::path& folder : {programFolder, userFolder}) {
        const fs::path target = folder / name;
        // Copying a file onto itself "with replacement" would empty it.
        if (SameFile(source, target)) {
            result.ok = true;
            result.storedPath = Text(target);
            return result;
        }
        int sourceError = 0;
        const int error = CopyInto(in.get(), folder, name, sourceError);
        if (sourceError)
            return failed(sourceError);
        if (error == 0) {
            result.ok = true;
            result.storedPath = Text(target);
            return result;
        }
        if (!IsUnwritableFolderError(error) || folder == userFolder)
            return failed(error);
        // The program folder is not ours to write: try the user's own folder.
    }
    return failed(EACCES);
}
