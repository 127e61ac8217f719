#include "settings/SettingsStore.h"

#include "settings/UserFolders.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

SettingsStore::Reporter& ReporterSlot()
{
    static SettingsStore::Reporter reporter;
    return reporter;
}

void Report(const wxString& message)
{
    if (const auto& reporter = ReporterSlot())
        reporter(message);
    else
        std::fprintf(stderr, "%s\n", message.utf8_str().data());
}

wxString PathText(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

wxString ErrorText(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

// Closes a POSIX descriptor when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { if (m_fd >= 0) ::close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { int fd = m_fd; m_fd = -1; return fd; }

private:
    int m_fd;
};

// Holds the store's lock file for one read-modify-write. The data file itself
// cannot carry the lock because every write replaces it with a new inode.
class StoreLock
{
public:
    explicit StoreLock(const fs::path& lockPath)
        : m_fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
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
    int Error() const { return m_error; }

private:
    FileDescriptor m_fd;  // closing it releases the lock
    int m_error = 0;
};

// Collects what wxFileConfig's parser complains about instead of letting it
// reach the user as a pop-up.
class ParseProblems : public wxLog
{
public:
    ParseProblems() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ParseProblems() override { wxLog::SetActiveTarget(m_previous); }

    const wxString& FirstError() const { return m_firstError; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error && m_firstError.empty())
            m_firstError = msg;
    }

private:
    wxLog* m_previous;
    wxString m_firstError;
};

struct LoadedFile
{
    enum class State { Missing, Good, Damaged } state = State::Missing;
    std::unique_ptr<wxFileConfig> config;
    wxString problem;  // why a damaged file is damaged
};

std::unique_ptr<wxFileConfig> EmptyConfig()
{
    auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(), 0);
    config->SetExpandEnvVars(false);
    return config;
}

LoadedFile LoadFile(const fs::path& path)
{
    LoadedFile loaded;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            loaded.state = LoadedFile::State::Missing;
            loaded.config = EmptyConfig();
        } else {
            loaded.state = LoadedFile::State::Damaged;
            loaded.problem = ErrorText(errno);
        }
        return loaded;
    }

    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            loaded.state = LoadedFile::State::Damaged;
            loaded.problem = ErrorText(errno);
            return loaded;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }

    // Editors on other systems like to start the file with a byte order mark.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if ((text.empty() && !bytes.empty()) || bytes.find('\0') != std::string::npos) {
        loaded.state = LoadedFile::State::Damaged;
        loaded.problem = "it is not UTF-8 text";
        return loaded;
    }

    ParseProblems problems;
    wxStringInputStream stream(text);
    auto config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    config->SetExpandEnvVars(false);
    if (!problems.FirstError().empty()) {
        loaded.state = LoadedFile::State::Damaged;
        loaded.problem = problems.FirstError();
        return loaded;
    }
    loaded.state = LoadedFile::State::Good;
    loaded.config = std::move(config);
    return loaded;
}

wxString ConfigPath(const wxString& section, const wxString& key)
{
    return "/" + section + "/" + key;
}

// Moves a damaged file out of the way, keeping it for whoever wants to look at
// it, and tells the user once. Called with the store's lock held.
void SetAside(const fs::path& path, const wxString& problem)
{
    const wxString stamp = wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    fs::path kept = path;
    kept += ".damaged-" + std::string(stamp.utf8_str());
    for (int n = 2; fs::exists(kept); ++n) {
        kept = path;
        kept += ".damaged-" + std::string(stamp.utf8_str()) + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), kept.c_str()) != 0) {
        // Without a place to move it, the file stays; report it only once.
        static std::vector<fs::path> reported;
        if (std::find(reported.begin(), reported.end(), path) == reported.end()) {
            reported.push_back(path);
            Report(wxString::Format("The settings file \"%s\" cannot be read (%s), so the built-in "
                                    "settings are in use.",
                                    PathText(path), problem));
        }
        return;
    }
    Report(wxString::Format("The settings file \"%s\" could not be read (%s). It has been kept as "
                            "\"%s\", and the built-in settings are in use.",
                            PathText(path), problem, PathText(kept)));
}

// Writes the whole file under a temporary name, flushes it to disk and renames
// it over the old one. Returns 0 or the errno of the step that failed.
int ReplaceFile(const fs::path& path, const std::string& bytes)
{
    std::string pattern = path.string() + ".tmp-XXXXXX";
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    const fs::path temporary = pattern;
    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return error;
    };

    if (::fchmod(fd.get(), 0600) != 0)
        return fail(errno);
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (::close(fd.release()) != 0)
        return fail(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);

    // Make the rename itself durable.
    FileDescriptor folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return 0;
}

} // namespace

SettingsStore::SettingsStore(fs::path configHome) : m_configHome(std::move(configHome)) {}

SettingsStore SettingsStore::ForCurrentUser()
{
    return SettingsStore(UserConfigHome());
}

fs::path SettingsStore::FileFor(const wxString& app) const
{
    return m_configHome / std::string(app.utf8_str()) / "settings.ini";
}

void SettingsStore::SetReporter(Reporter reporter)
{
    ReporterSlot() = std::move(reporter);
}

wxString SettingsStore::Read(const wxString& app, const wxString& section, const wxString& key,
                             const wxString& def) const
{
    const fs::path path = FileFor(app);
    LoadedFile loaded = LoadFile(path);
    if (loaded.state == LoadedFile::State::Damaged) {
        // Look again under the lock: another copy may have just replaced it.
        StoreLock lock(path.string() + ".lock");
        loaded = LoadFile(path);
        if (loaded.state == LoadedFile::State::Damaged) {
            SetAside(path, loaded.problem);
            return def;
        }
    }
    wxString value;
    return loaded.config->Read(ConfigPath(section, key), &value) ? value : def;
}

bool SettingsStore::Write(const wxString& app, const wxString& section, const wxString& key,
                          const wxString& value) const
{
    const fs::path path = FileFor(app);
    auto failed = [&](int error) {
        Report(wxString::Format("The setting \"%s\" could not be saved to \"%s\": %s.", key,
                                PathText(path), ErrorText(error)));
        return false;
    };

    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return failed(ec.value());
    ::chmod(path.parent_path().c_str(), 0700);

    StoreLock lock(path.string() + ".lock");
    if (lock.Error())
        return failed(lock.Error());

    LoadedFile loaded = LoadFile(path);
    if (loaded.state == LoadedFile::State::Damaged) {
        SetAside(path, loaded.problem);
        loaded.config = EmptyConfig();
    }
    if (!loaded.config->Write(ConfigPath(section, key), value))
        return failed(EINVAL);

    wxStringOutputStream text;
    if (!loaded.config->Save(text, wxConvUTF8))
        return failed(EIO);
    const wxScopedCharBuffer utf8 = text.GetString().utf8_str();
    if (const int error = ReplaceFile(path, std::string(utf8.data(), utf8.length())))
        return failed(error);
    return true;
}

wxString ReadSetting(const wxString& app, const wxString& section, const wxString& key,
                     const wxString& def)
{
    return SettingsStore::ForCurrentUser().Read(app, section, key, def);
}

bool WriteSetting(const wxString& app, const wxString& section, const wxString& key,
                  const wxString& value)
{
    return SettingsStore::ForCurrentUser().Write(app, section, key, value);
}
