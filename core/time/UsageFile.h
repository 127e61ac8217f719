#pragma once

#include "time/TimeRules.h"

#include <filesystem>
#include <functional>

// Today's use of the browser, kept in a small file of its own beside the
// settings ("usage.ini"), so that a restart, a crash or a kill loses at most
// the time since the last save. Each save replaces the file atomically.
class UsageFile
{
public:
    using Reporter = std::function<void(const wxString& message)>;
    UsageFile(std::filesystem::path file, Reporter report);

    // usage.ini in the user's settings folder.
    static std::filesystem::path ForCurrentUser();

    // The use the file holds for today, or a fresh day when it holds an
    // earlier one. A damaged file is kept aside under a dated name and
    // replaced by what could still be read of it; the user is told once.
    DayUsage Load(const wxString& today);

    // False when it could not be saved; the user is told once until a save works again.
    bool Save(const DayUsage& usage);

private:
    std::filesystem::path m_file;
    Reporter m_report;
    bool m_saveFailed = false;
};
