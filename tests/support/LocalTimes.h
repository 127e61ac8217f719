#pragma once

#include <cstdint>
#include <ctime>

// Sunday 13 December 2026 at a local time of day, in seconds since 1970: the
// day the time tests play on, whatever the machine's time zone.
inline std::int64_t SundayAt(int hour, int minute)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 13;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::int64_t(std::mktime(&local));
}
