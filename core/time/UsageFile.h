#pragma once

#include "time/TimeRules.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The child's use of the browser day by day, kept in a small file of its own
// beside the settings ("usage.ini"), one group a day:
//
//   [2026-12-13]
//   Seconds=1234
//   ExtraMinutes=15
//   BedtimeGrace=0
//   NoLimit=0
//
// Each day keeps its own record, so that a day seen under a clock moved
// forward never replaces today's. Every save is a read-merge-write under a
// lock, the larger count winning, so that two running copies never lower each
// other's count; the file is replaced atomically.
class UsageFile
{
public:
    // The days kept; the one farthest from the day saved goes first.
    static constexpr std::size_t DaysKept = 14;

    using Reporter = std::function<void(const wxString& message)>;
    UsageFile(std::filesystem::path file, Reporter report);

    // usage.ini in the user's settings folder.
    static std::filesystem::path ForCurrentUser();

    // Today's record, or a fresh day; nothing when the file is there but
    // cannot be read, and Problem() then says why. A later day's count (the
    // clock moved back) is never left behind: today counts from at least that
    // much. A damaged file is kept aside under a dated name and replaced by
    // what could still be read of it; the user is told.
    std::optional<DayUsage> Load(const wxString& today);

    // Every day the file holds, oldest first; nothing when it cannot be
    // read (Problem() says why). Damage is left as it is: what can be read counts.
    std::optional<std::vector<DayUsage>> Days();

    // Merges the day's use into the file and returns the merged use, or
    // nothing when it could not be saved; Problem() then says why.
    std::optional<DayUsage> Save(const DayUsage& usage);

    // "The time-use file "…" cannot be read (reason)." after a failed load,
    // "Today's time could not be saved to "…" (reason)." after a failed save.
    const wxString& Problem() const { return m_problem; }

private:
    std::filesystem::path m_file;
    Reporter m_report;
    wxString m_problem;
};

// Both records at once: the larger count, the more time given.
DayUsage MergeUsage(const DayUsage& a, const DayUsage& b);
