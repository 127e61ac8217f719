#include "settings/SettingsStore.h"

#include "common/IniText.h"
#include "common/SafeFile.h"
#include "common/UserFolders.h"
#include "settings/modSettings.h"

#include <wx/fileconf.h>
#include <wx/translation.h>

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

struct LoadedFile
{
    enum class State { Missing, Good, Damaged, Unreadable } state = State::Missing;
    std::string bytes;                     // as read, for keeping a damaged file
    std::unique_ptr<wxFileConfig> config;  // for a damaged file, what could still be read
    wxString problem;                      // why it is damaged or unreadable
    std::set<wxString> lostKeys;           // keys of lines too damaged to read
};

void Parse(LoadedFile& loaded)
{
    ParsedIni parsed = ParseIni(loaded.bytes);
    loaded.config = std::move(parsed.config);
    loaded.problem = std::move(parsed.problem);
    loaded.lostKeys = std::move(parsed.lostKeys);
    loaded.state = loaded.problem.empty() ? LoadedFile::State::Good : LoadedFile::State::Damaged;
}

LoadedFile LoadFile(const fs::path& path)
{
    LoadedFile loaded;
    FileBytes file = ReadRegularFile(path, kMaxSettingsBytes);
    switch (file.outcome) {
    case FileBytes::Outcome::Missing:
        loaded.state = LoadedFile::State::Missing;
        loaded.config = EmptyIni();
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
    return wxString::Format(_("The settings file \"%s\" cannot be read (%s)."), PathText(path), problem);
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

// Keeps a damaged file beside the store under a dated name, exactly as it was,
// and replaces it with what could still be read from it. Called with the
// store's lock held. Returns 0, or the errno of the step that failed; the
// damaged file then stays where it is.
int SetAside(const fs::path& path, LoadedFile& loaded)
{
    const fs::path target = FollowLinks(path);
    fs::path kept;
    if (const int error = SetAsideDamaged(target, loaded.bytes, SerialiseIni(*loaded.config), kept))
        return error;
    Report(wxString::Format(_("The settings file \"%s\" was damaged (%s). It has been kept as \"%s\", and the "
                            "settings that could still be read are in use."),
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
            loaded.problem = wxString::Format(_("the line holding \"%s\" is damaged"), key);
            return 0;
        }
    }
    return SetAside(path, loaded);
}

// The administrator's file: its values and locks, or why it cannot be trusted.
struct SystemFile
{
    fs::path path;
    std::shared_ptr<const wxFileConfig> config;
    std::set<wxString> locked;
    wxString problem;
};

SystemFile LoadSystemFile(const std::vector<fs::path>& dirs)
{
    SystemFile system;
    for (const fs::path& dir : dirs) {
        system.path = ProgramPath(dir, "settings.ini");
        const FileBytes file = ReadRegularFile(system.path, kMaxSettingsBytes);
        if (file.outcome == FileBytes::Outcome::Missing)
            continue;
        if (file.outcome == FileBytes::Outcome::Failed) {
            system.problem = wxString::Format(_("The administrator's settings file \"%s\" cannot be read (%s)."),
                                              PathText(system.path), file.problem);
            return system;
        }
        ParsedIni parsed = ParseIni(file.bytes);
        // A damaged line may have held a lock: nothing of it is trusted.
        if (!parsed.problem.empty()) {
            system.problem = wxString::Format(_("The administrator's settings file \"%s\" is damaged (%s)."),
                                              PathText(system.path), parsed.problem);
            return system;
        }
        parsed.config->SetPath("/Locked");
        wxString key;
        long index = 0;
        for (bool more = parsed.config->GetFirstEntry(key, index); more; more = parsed.config->GetNextEntry(key, index)) {
            wxString value = parsed.config->Read(key, wxString());
            value = value.Trim().Trim(false).Lower();
            if (value == "1" || value == "true" || value == "yes")
                system.locked.insert(key);
        }
        parsed.config->SetPath("/");
        system.config = std::move(parsed.config);
        return system;
    }
    system.path.clear();
    return system;
}

} // namespace

wxString SettingsSnapshot::Read(const wxString& section, const wxString& key, const wxString& def) const
{
    wxString value;
    if (!Locked(key) && m_config && m_config->Read(ConfigPath(section, key), &value))
        return value;
    return m_system && m_system->Read(ConfigPath(section, key), &value) ? value : def;
}

SettingsStore::SettingsStore(fs::path configHome, std::vector<wxString> vitalKeys, std::vector<fs::path> systemDirs)
    : m_configHome(std::move(configHome)), m_vitalKeys(std::move(vitalKeys)), m_systemDirs(std::move(systemDirs))
{
}

SettingsStore SettingsStore::ForCurrentUser()
{
    return SettingsStore(UserConfigHome(), {modSettings::ParentalKey}, SystemConfigDirs());
}

fs::path SettingsStore::File() const
{
    return ProgramPath(m_configHome, "settings.ini");
}

void SettingsStore::SetReporter(Reporter reporter)
{
    ReporterSlot() = std::move(reporter);
}

SettingsSnapshot SettingsStore::Load() const
{
    if (const HeldSettings* held = Holder())
        return LoadHeld(*held);
    SystemFile system = LoadSystemFile(m_systemDirs);
    if (!system.problem.empty()) {
        // Its defaults and locks are lost, but not the user's own limits: what
        // the user's file holds stays in use, read as it is and never replaced.
        SettingsSnapshot snapshot;
        snapshot.m_problem = system.problem;
        ReportOnce(system.path, wxString::Format(_("%s Only this user's own settings are in use, and the parent's "
                                                   "commands stay closed until it can be read."),
                                                 system.problem));
        LoadedFile own = LoadFile(File());
        if (own.state == LoadedFile::State::Good || own.state == LoadedFile::State::Damaged)
            snapshot.m_config = std::move(own.config);
        return snapshot;
    }
    if (!system.path.empty())
        ReportOnce(system.path, wxString());

    const fs::path path = File();
    LoadedFile loaded = LoadFile(path);
    if (loaded.state == LoadedFile::State::Damaged) {
        // Look again under the lock: another copy may have just replaced it.
        FileLock lock(path.string() + ".lock");
        loaded = LoadFile(path);
        const int error = lock.Error();
        if (loaded.state == LoadedFile::State::Damaged &&
            (error || RecoverDamaged(path, loaded, m_vitalKeys) != 0) && loaded.state == LoadedFile::State::Damaged)
            ReportOnce(path, wxString::Format(_("The settings file \"%s\" is damaged (%s) and cannot be replaced "
                                              "now; the settings that could still be read are in use."),
                                              PathText(path), loaded.problem));
    }

    SettingsSnapshot snapshot;
    if (loaded.state == LoadedFile::State::Unreadable) {
        snapshot.m_problem = CannotBeRead(path, loaded.problem);
        ReportOnce(path, wxString::Format(_("%s The built-in settings are in use, and the parent's commands "
                                                "stay closed until it can be read."),
                                              snapshot.m_problem));
        return snapshot;
    }
    if (loaded.state != LoadedFile::State::Damaged)
        ReportOnce(path, wxString());
    snapshot.m_config = std::move(loaded.config);
    snapshot.m_system = std::move(system.config);
    snapshot.m_locked = std::move(system.locked);
    return snapshot;
}

SettingsSnapshot SettingsStore::LoadHeld(const HeldSettings& held) const
{
    SettingsSnapshot snapshot;
    SystemFile system = LoadSystemFile(m_systemDirs);
    if (!system.problem.empty()) {
        snapshot.m_problem = system.problem;
        ReportOnce(system.path, system.problem + " Only this user's own settings are in use, and the parent's "
                                                 "commands stay closed until it can be read.");
    } else if (!system.path.empty()) {
        ReportOnce(system.path, wxString());
    }
    wxString problem;
    const std::optional<std::map<wxString, wxString>> values = held.Values(problem);
    if (!values) {
        // Nothing of the user's file is used instead: it no longer counts. The
        // parent hears why at the next command; the child sees a calm page.
        snapshot.m_problem = problem;
        return snapshot;
    }
    auto config = EmptyIni();
    for (const auto& [key, value] : *values)
        config->Write(ConfigPath(modSettings::Section, key), value);
    snapshot.m_config = std::move(config);
    if (system.problem.empty()) {
        snapshot.m_system = std::move(system.config);
        snapshot.m_locked = std::move(system.locked);
    }
    return snapshot;
}

wxString SettingsStore::Read(const wxString& section, const wxString& key, const wxString& def) const
{
    return Load().Read(section, key, def);
}

bool SettingsStore::Write(const wxString& section, const wxString& key, const wxString& value) const
{
    const fs::path path = File();
    auto failed = [&](const wxString& why) {
        Report(wxString::Format(_("The setting \"%s\" could not be saved to \"%s\": %s."), key, PathText(path), why));
        return false;
    };

    const SystemFile system = LoadSystemFile(m_systemDirs);
    if (!system.problem.empty())
        return failed(wxString::Format(_("%s, so no setting is changed"), system.problem.BeforeLast('.')));
    if (system.locked.count(key))
        return failed(_("it is set by the administrator"));

    if (const HeldSettings* held = Holder()) {
        wxString problem;
        if (held->Write(key, value, problem))
            return true;
        Report(wxString::Format(_("The setting \"%s\" could not be saved: %s."), key, problem));
        return false;
    }

    if (const int error = CreatePrivateFolder(path.parent_path()))
        return failed(ErrorText(error));

    FileLock lock(path.string() + ".lock");
    if (lock.Error())
        return failed(ErrorText(lock.Error()));

    LoadedFile loaded = LoadFile(path);
    if (loaded.state == LoadedFile::State::Damaged) {
        if (const int error = RecoverDamaged(path, loaded, m_vitalKeys))
            return failed(ErrorText(error));
    }
    if (loaded.state == LoadedFile::State::Unreadable)
        return failed(wxString::Format(_("%s, so it is left as it is"), loaded.problem));
    if (!loaded.config->Write(ConfigPath(section, key), value))
        return failed(ErrorText(EINVAL));

    const fs::path target = FollowLinks(path);
    RemoveStaleTemporaries(target);
    if (const int error = ReplaceFileAtomically(target, SerialiseIni(*loaded.config), 0600))
        return failed(ErrorText(error));
    return true;
}
