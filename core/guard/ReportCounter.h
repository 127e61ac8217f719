#pragma once

#include <cstdint>
#include <map>
#include <string>

// Counts a guarded account's time from its browsers' reports, by the guard's
// own monotonic clock, never by a browser's: a report that the time was in use
// counts the time since that browser's last report in use, but never time
// already counted for the account (two browsers count it once), and never more
// than a few ticks' worth (a machine that slept). A browser's first report, as
// after a restart, counts nothing: at most one report's time is lost.
class ReportCounter
{
public:
    // now is the guard's monotonic clock in microseconds. Returns the whole
    // seconds the account gains; fractions are carried to its next report.
    std::int64_t Report(std::uint32_t uid, const std::string& connection, bool inUse, std::int64_t now);

    // The browser's connection ended.
    void Forget(const std::string& connection) { m_lastInUse.erase(connection); }

private:
    struct Account
    {
        std::int64_t countedUntil = 0;
        std::int64_t carried = 0;  // microseconds counted but not yet a whole second
    };
    std::map<std::uint32_t, Account> m_accounts;
    std::map<std::string, std::int64_t> m_lastInUse;  // per connection, while its reports say in use
};
