#include "support/ScratchHome.h"

#include "settings/SettingsStore.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

void ScratchHomeTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "skyquill-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_home = pattern;
    ::setenv("HOME", m_home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_home / ".local/share").c_str(), 1);
    // The administrator's folder is the test's own, never the machine's /etc/xdg.
    ::setenv("XDG_CONFIG_DIRS", SystemConfigDir().c_str(), 1);
    SettingsStore::SetReporter([this](const wxString& message) { reported.push_back(message); });
}

void ScratchHomeTest::TearDown()
{
    SettingsStore::SetReporter(nullptr);
    std::error_code ignored;
    std::filesystem::permissions(m_home, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_home, ignored);
}

void ScratchHomeTest::WriteSystemSettingsFile(const std::string& text) const
{
    const std::filesystem::path file = SystemConfigDir() / "Tovia Skyquill" / "settings.ini";
    std::filesystem::create_directories(file.parent_path());
    WriteWholeFile(file, text);
}

std::filesystem::path ScratchHomeTest::SettingsFile() const
{
    return ConfigHome() / "Tovia Skyquill" / "settings.ini";
}

void ScratchHomeTest::WriteSettingsFile(const std::string& text) const
{
    std::filesystem::create_directories(SettingsFile().parent_path());
    WriteWholeFile(SettingsFile(), text);
}

std::string ScratchHomeTest::ReadSettingsFile() const
{
    return ReadWholeFile(SettingsFile());
}

wxString ReadSetting(const wxString& section, const wxString& key, const wxString& def)
{
    return SettingsStore::ForCurrentUser().Read(section, key, def);
}

bool WriteSetting(const wxString& section, const wxString& key, const wxString& value)
{
    return SettingsStore::ForCurrentUser().Write(section, key, value);
}

int RunCoreHelperAsUser(const std::vector<std::string>& arguments, const std::string& stdoutFile,
                        const std::string& stderrFile)
{
    std::string command;
    if (::geteuid() == 0)
        command = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    command += CORE_HELPER_EXECUTABLE;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + stdoutFile + "' 2>'" + stderrFile + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}
