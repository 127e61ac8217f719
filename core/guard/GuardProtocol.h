#pragma once

#include "time/TimeRules.h"

#include <cstddef>

// The guard service's bus names, errors and limits, shared by the service
// and the browser's client. The interface itself is described in
// guard/com.pipwander.ToviaSkyquill.Guard.xml.
namespace GuardProtocol {

inline constexpr const char* BusName = "com.pipwander.ToviaSkyquill.Guard";
inline constexpr const char* ObjectPath = "/com/pipwander/ToviaSkyquill/Guard";
inline constexpr const char* Interface = "com.pipwander.ToviaSkyquill.Guard";

// The caller's account is not guarded: its own files count.
inline constexpr const char* ErrorNotGuarded = "com.pipwander.ToviaSkyquill.Guard.Error.NotGuarded";
// A parent's command before the password was given on this connection.
inline constexpr const char* ErrorLocked = "com.pipwander.ToviaSkyquill.Guard.Error.Locked";
// The administrator locks what the command would change.
inline constexpr const char* ErrorRefused = "com.pipwander.ToviaSkyquill.Guard.Error.Refused";
// The guard's own store failed.
inline constexpr const char* ErrorFailed = "com.pipwander.ToviaSkyquill.Guard.Error.Failed";
inline constexpr const char* ErrorInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

} // namespace GuardProtocol

// The time as the guard decides it; on the bus the struct (siixixbux): day,
// weekday (0 is Monday), second of the day, seconds used, extra minutes,
// bedtime grace, no limit today, closed (0 open, 1 time up, 2 bedtime),
// seconds left (-1: nothing closes it today).
struct GuardTime
{
    LocalTime now;  // by the guard's clock and the system's time zone
    DayUsage usage;
    TimeStatus status;
};

namespace GuardProtocol {

// What Unlock answers first.
enum class UnlockOutcome : unsigned
{
    Accepted = 0,
    Wrong = 1,
    TooSoon = 2,  // not checked: the wait after wrong tries has not passed
};

// The longest text each argument may be, in UTF-8 bytes; longer is refused.
inline constexpr std::size_t MaxKeyBytes = 64;
inline constexpr std::size_t MaxValueBytes = 256 * 1024;  // a thousand long allowed-site rules fit
inline constexpr std::size_t MaxAddressBytes = 8 * 1024;
inline constexpr std::size_t MaxTitleBytes = 1024;
inline constexpr std::size_t MaxSiteBytes = 512;
inline constexpr std::size_t MaxPasswordBytes = 1024;

} // namespace GuardProtocol
