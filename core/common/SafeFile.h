#pragma once

#include <wx/string.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>

// Reading and replacing the program's own files so that no file can hang the
// program, exhaust its memory, or be left half written.

// Closes a POSIX descriptor when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { int fd = m_fd; m_fd = -1; return fd; }

private:
    int m_fd;
};

// Holds a lock file for one read-modify-write of the file it is named after.
// The data file itself cannot carry the lock because every replace gives it a
// new inode. Waits while another process holds it.
class FileLock
{
public:
    explicit FileLock(const std::filesystem::path& lockPath);
    int Error() const { return m_error; }  // 0, or the errno of the open or the lock

private:
    FileDescriptor m_fd;  // closing it releases the lock
    int m_error = 0;
};

struct FileBytes
{
    enum class Outcome { Read, Missing, Failed } outcome = Outcome::Failed;
    std::string bytes;
    wxString problem;  // why it failed, in words: "Permission denied", "it is not a regular file"
};

// Reads a whole file, only when it is a regular file of at most maxBytes: a
// FIFO, a device or a folder is refused at once, never waited on or drained.
FileBytes ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes the bytes under a temporary name beside target, flushes them to
// disk and renames them over target, then makes the rename durable. Returns
// 0 or the errno of the step that failed; target is then untouched.
int ReplaceFileAtomically(const std::filesystem::path& target, const std::string& bytes, mode_t mode);

// Keeps a damaged file's bytes beside target under a dated name
// ("settings.ini.damaged-20261213-101500"), then replaces target with
// repaired. A copy, not a rename: target never goes missing on the way.
// Returns 0 and the kept copy's path, or the errno of the step that failed,
// with nothing changed.
int SetAsideDamaged(const std::filesystem::path& target, const std::string& damaged, const std::string& repaired,
                    std::filesystem::path& kept);

// Removes the temporary files that a killed ReplaceFileAtomically left
// beside target. Call it only while no other writer of target can be active.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// The file that a path finally names, through any symbolic links, so that a
// replace writes to the link's target and keeps the link.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

wxString ErrorText(int error);

// A path as the user reads it in a message.
wxString PathText(const std::filesystem::path& path);

// Makes the folder (and those above it) when it is missing: a new folder is
// private, an existing one keeps the mode its owner gave it. Returns 0 or the errno.
int CreatePrivateFolder(const std::filesystem::path& folder);
