#include "settings/SettingsStore.h"

#include "settings/SafeFile.h"
#include "settings/UserFolders.h"
#include "settings/modSettings.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Far beyond any real settings file, even one with a thousand long rules.
constexpr std::size_t kMaxSettingsBytes = 16 * 1024 * 1024;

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

std::unique_ptr<wxFileConfig> EmptyConfig()
{
    auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(), 0);
    config->SetExpandEnvVars(false);
    return config;
}

struct LoadedFile
{
    enum class State { Missing, Good, Damaged, Unreadable } state = State::Missing;
    std::string bytes;                     // as read, for keeping a damaged file
    std::unique_ptr<wxFileConfig> config;  // for a damaged file, what could still be read
    wxString problem;                      // why it is damaged or unreadable
    std::set<wxString> lostKeys;           // keys of lines too damaged to read
};

// The key a raw line names, if it names one in plain ASCII.
wxString KeyOfLine(const std::string& line)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return wxString();
    const wxString key = wxString::FromUTF8(line.substr(0, equals)).Trim().Trim(false);
    return key.IsAscii() ? key : wxString();
}

// The values alone: the parser keeps the lines it skipped, to write them back.
std::unique_ptr<wxFileConfig> CleanCopy(wxFileConfig& parsed)
{
    auto copy = EmptyConfig();
    wxString group;
    long groupIndex = 0;
    for (bool more = parsed.GetFirstGroup(group, groupIndex); more; more = parsed.GetNextGroup(group, groupIndex)) {
        const wxString groupPath = "/" + group;
        parsed.SetPath(groupPath);
        wxString entry;
        long entryIndex = 0;
        for (bool any = parsed.GetFirstEntry(entry, entryIndex); any; any = parsed.GetNextEntry(entry, entryIndex))
            copy->Write(groupPath + "/" + entry, parsed.Read(entry, wxString()));
        parsed.SetPath("/");
    }
    return copy;
}

// Parses the text, keeping every line that can be read: lines that are not
// UTF-8 or hold NUL bytes are dropped, and the parser skips what it cannot
// read. Any of that marks the file as damaged.
void Parse(LoadedFile& loaded)
{
    std::string bytes = loaded.bytes;
    // Editors on other systems like to start the file with a byte order mark.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);

    wxString text;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const wxString decoded = wxString::FromUTF8(line.data(), line.size());
        if (line.find('\0') != std::string::npos || (decoded.empty() && !line.empty())) {
            loaded.problem = "it is not UTF-8 text";
            loaded.lostKeys.insert(KeyOfLine(line));
            continue;
        }
        text += decoded + "\n";
    }

    ParseProblems problems;
    wxStringInputStream stream(text);
    loaded.config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    loaded.config->SetExpandEnvVars(false);
    if (loaded.problem.empty())
        loaded.problem = problems.FirstError();
    loaded.state = loaded.problem.empty() ? LoadedFile::State::Good : LoadedFile::State::Damaged;
    if (loaded.state == LoadedFile::State::Damaged)
        loaded.config = CleanCopy(*loaded.config);
}

LoadedFile LoadFile(const fs::path& path)
{
    LoadedFile loaded;
    FileBytes file = ReadRegularFile(path, kMaxSettingsBytes);
    switch (file.outcome) {
    case FileBytes::Outcome::Missing:
        loaded.state = LoadedFile::State::Missing;
        loaded.config = EmptyConfig();
        return loaded;
    case FileBytes::Outcome::Failed:
        loaded.state = LoadedFile::State::Unreadable;
        loaded.problem = file.problem;
        return loaded;
    case FileBytes::Outcome::Read:
        break;
    }
    loaded.bytes = std::move(file.bytes);
    Parse(loaded);
    return loaded;
}

wxString ConfigPath(const wxString& section, const wxString& key)
{
    return "/" + section + "/" + key;
}

wxString CannotBeRead(const fs::path& path, const wxString& problem)
{
    return wxString::Format("The settings file \"%s\" cannot be read (%s).", PathText(path), problem);
}

// Tells the user about a file's problem once, until it reads well again or
// has another problem; an empty message says it reads well.
void ReportOnce(const fs::path& path, const wxString& message)
{
    static std::map<std::string, wxString> reported;
    wxString& last = reported[path.string()];
    if (!message.empty() && message != last)
        Report(message);
    last = message;
}

std::string Serialise(wxFileConfig& config)
{
    wxStringOutputStream text;
    config.Save(text, wxConvUTF8);
    const wxScopedCharBuffer utf8 = text.GetString().utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// Keeps a damaged file beside the store under a dated name, exactly as it was,
// and replaces it with what could still be read from it. Called with the
// store's lock held. Returns 0, or the errno of the step that failed; the
// damaged file then stays where it is.
int SetAside(const fs::path& path, LoadedFile& loaded)
{
    const fs::path target = FollowLinks(path);
    const std::string stamp(wxDateTime::Now().Format("%Y%m%d-%H%M%S").utf8_str());
    fs::path kept;
    int fd = -1;
    for (int n = 1; fd < 0; ++n) {
        kept = target;
        kept += ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    FileDescriptor out(fd);
    // A copy, not a rename: the settings file never goes missing on the way.
    if (::write(out.get(), loaded.bytes.data(), loaded.bytes.size()) != ssize_t(loaded.bytes.size()) ||
        ::fsync(out.get()) != 0) {
        const int error = errno ? errno : EIO;
        ::unlink(kept.c_str());
        return error;
    }
    if (const int error = ReplaceFileAtomically(target, Serialise(*loaded.config), 0600)) {
        ::unlink(kept.c_str());
        return error;
    }
    Report(wxString::Format("The settings file \"%s\" was damaged (%s). It has been kept as \"%s\", and the "
                            "settings that could still be read are in use.",
                            PathText(path), loaded.problem, PathText(kept)));
    loaded.state = LoadedFile::State::Good;
    return 0;
}

// Deals with a damaged file under the store's lock: without one of the vital
// keys it would, say, open the parent's commands to anyone, so it then counts
// as unreadable; otherwise it is set aside. Returns 0 or why setting it aside
// failed, in which case what could be read is still in loaded.
int RecoverDamaged(const fs::path& path, LoadedFile& loaded, const std::vector<wxString>& vitalKeys)
{
    for (const wxString& key : vitalKeys) {
        if (loaded.lostKeys.count(key)) {
            loaded.state = LoadedFile::State::Unreadable;
            loaded.problem = "the line holding \"" + key + "\" is damaged";
            return 0;
        }
    }
    return SetAside(path, loaded);
}

} // namespace

wxString SettingsSnapshot::Read(const wxString& section, const wxString& key, const wxString& def) const
{
    wxString value;
    return m_config && m_config->Read(ConfigPath(section, key), &value) ? value : def;
}

SettingsStore::SettingsStore(fs::path configHome, std::vector<wxString> vitalKeys)
    : m_configHome(std::move(configHome)), m_vitalKeys(std::move(vitalKeys))
{
}

SettingsStore SettingsStore::ForCurrentUser()
{
    return SettingsStore(UserConfigHome(), {modSettings::ParentalKey});
}

fs::path SettingsStore::FileFor(const wxString& app) const
{
    return m_configHome / std::string(app.utf8_str()) / "settings.ini";
}

void SettingsStore::SetReporter(Reporter reporter)
{
    ReporterSlot() = std::move(reporter);
}

SettingsSnapshot SettingsStore::Load(const wxString& app) const
{
    const fs::path path = FileFor(app);
    LoadedFile loaded = LoadFile(path);
    if (loaded.state == LoadedFile::State::Damaged) {
        // Look again under the lock: another copy may have just replaced it.
        StoreLock lock(path.string() + ".lock");
        loaded = LoadFile(path);
        const int error = lock.Error();
        if (loaded.state == LoadedFile::State::Damaged &&
            (error || RecoverDamaged(path, loaded, m_vitalKeys) != 0) && loaded.state == LoadedFile::State::Damaged)
            ReportOnce(path, wxString::Format("The settings file \"%s\" is damaged (%s) and cannot be replaced "
                                              "now; the settings that could still be read are in use.",
                                              PathText(path), loaded.problem));
    }

    SettingsSnapshot snapshot;
    if (loaded.state == LoadedFile::State::Unreadable) {
        snapshot.m_problem = CannotBeRead(path, loaded.problem);
        ReportOnce(path, snapshot.m_problem + " The built-in settings are in use, and the parent's commands stay "
                                              "closed until it can be read.");
        return snapshot;
    }
    if (loaded.state != LoadedFile::State::Damaged)
        ReportOnce(path, wxString());
    snapshot.m_config = std::move(loaded.config);
    return snapshot;
}

wxString SettingsStore::Read(const wxString& app, const wxString& section, const wxString& key,
                             const wxString& def) const
{
    return Load(app).Read(section, key, def);
}

bool SettingsStore::Write(const wxString& app, const wxString& section, const wxString& key,
                          const wxString& value) const
{
    const fs::path path = FileFor(app);
    auto failed = [&](const wxString& why) {
        Report(wxString::Format("The setting \"%s\" could not be saved to \"%s\": %s.", key, PathText(path), why));
        return false;
    };

    // A new folder is private; an existing one keeps the mode its owner gave it.
    const fs::path folder = path.parent_path();
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder.parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return failed(ErrorText(errno));
    }

    StoreLock lock(path.string() + ".lock");
    if (lock.Error())
        return failed(ErrorText(lock.Error()));

    LoadedFile loaded = LoadFile(path);
    if (loaded.state == LoadedFile::State::Damaged) {
        if (const int error = RecoverDamaged(path, loaded, m_vitalKeys))
            return failed(ErrorText(error));
    }
    if (loaded.state == LoadedFile::State::Unreadable)
        return failed(loaded.problem + ", so it is left as it is");
    if (!loaded.config->Write(ConfigPath(section, key), value))
        return failed(ErrorText(EINVAL));

    const fs::path target = FollowLinks(path);
    RemoveStaleTemporaries(target);
    if (const int error = ReplaceFileAtomically(target, Serialise(*loaded.config), 0600))
        return failed(ErrorText(error));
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
