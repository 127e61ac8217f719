#pragma once

#include <wx/string.h>

#include <filesystem>

// Where a chosen quick-link picture is kept: a copy under its own file name in
// the program folder or, when that folder is not writable (a system-wide
// install), in the user's data folder.
struct PictureCopy
{
    bool ok = false;
    wxString storedPath;  // what "Icon" + N names: the copy, or the picture itself
    wxString error;       // why it failed, naming the file
};

// No real picture is larger; a larger file is refused before it is read.
inline constexpr std::size_t MaxPictureBytes = 32u << 20;

// The per-user folder for pictures: $XDG_DATA_HOME/Tovia Skyquill, or
// ~/.local/share/Tovia Skyquill.
std::filesystem::path UserPictureFolder();

// Copies the picture so that no half-written file ever stands under the final
// name. A picture that already is the file in the destination is left alone.
PictureCopy CopyQuickLinkPicture(const std::filesystem::path& source, const std::filesystem::path& programFolder,
                                 const std::filesystem::path& userFolder);
