#include "links/QuickLinkPicture.h"

#include "common/SafeFile.h"
#include "common/UserFolders.h"

#include <cerrno>

#include <wx/translation.h>

namespace fs = std::filesystem;

namespace {

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool IsUnwritableFolderError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

fs::path UserPictureFolder()
{
    return ProgramPath(UserDataHome());
}

PictureCopy CopyQuickLinkPicture(const fs::path& source, const fs::path& programFolder, const fs::path& userFolder)
{
    PictureCopy result;
    auto failed = [&](const wxString& why) {
        result.error = wxString::Format(_("The picture \"%s\" could not be copied: %s."), PathText(source), why);
        return result;
    };

    // Whole and bounded, from a regular file only: never a FIFO or a device.
    const FileBytes picture = ReadRegularFile(source, MaxPictureBytes);
    if (picture.outcome != FileBytes::Outcome::Read)
        return failed(picture.problem);

    const fs::path name = source.filename();
    for (const fs::path& folder : {programFolder, userFolder}) {
        const fs::path target = folder / name;
        // Copying a file onto itself "with replacement" would empty it.
        if (SameFile(source, target)) {
            result.ok = true;
            result.storedPath = PathText(target);
            return result;
        }
        std::error_code ec;
        fs::create_directories(folder, ec);
        const int error = ec ? ec.value() : ReplaceFileAtomically(target, picture.bytes, 0644);
        if (error == 0) {
            result.ok = true;
            result.storedPath = PathText(target);
            return result;
        }
        if (!IsUnwritableFolderError(error) || folder == userFolder)
            return failed(ErrorText(error));
        // The program folder is not ours to write: try the user's own folder.
    }
    return failed(ErrorText(EACCES));
}
