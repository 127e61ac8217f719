#pragma once

// A scratch home for each test: empty home, configuration and data folders,
// and what the settings store reports. Needs no display.

#include <gtest/gtest.h>

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <vector>

class ScratchHomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Home() const { return m_home; }
    std::filesystem::path ConfigHome() const { return m_home / ".config"; }
    std::filesystem::path SystemConfigDir() const { return m_home / "etc-xdg"; }
    std::filesystem::path SettingsFile() const;

    // Writes the settings file as a parent or an administrator would.
    void WriteSettingsFile(const std::string& text) const;
    std::string ReadSettingsFile() const;

    // Writes the administrator's file for every user, under SystemConfigDir().
    void WriteSystemSettingsFile(const std::string& text) const;

    std::vector<wxString> reported;

private:
    std::filesystem::path m_home;
};

// Runs the core helper with these arguments as an ordinary user, so that
// folder and file permissions apply even when the tests run as root. The
// folders it uses must be reachable by that user. Returns its exit status.
int RunCoreHelperAsUser(const std::vector<std::string>& arguments, const std::string& stdoutFile,
                        const std::string& stderrFile);

// One key of the current user's settings store as the file holds it, for
// tests of the store itself; other tests go through the typed Settings.
wxString ReadSetting(const wxString& section, const wxString& key, const wxString& def = wxString());
bool WriteSetting(const wxString& section, const wxString& key, const wxString& value);

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& text);
