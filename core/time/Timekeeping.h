#pragma once

#include "time/TimeRules.h"

#include <cstdint>
#include <functional>
#include <optional>

// What the running program asks of whoever keeps the child's time: the
// program's own TimeKeeper with its usage file, or the guard service.
class Timekeeping
{
public:
    virtual ~Timekeeping() = default;

    // The limits as the settings hold them.
    virtual void SetLimits(const TimeLimits& limits) = 0;
    virtual const TimeLimits& Limits() const = 0;

    // The child used the keyboard or the mouse in one of the program's windows.
    virtual void Input() = 0;

    // Counts the time since the last tick. mediaPlaying is asked only when
    // nothing else keeps the time counting. Returns the seconds this tick
    // counted, where the keeper knows them at once.
    virtual std::int64_t Tick(bool windowActive, const std::function<bool()>& mediaPlaying) = 0;

    virtual TimeStatus Status() const = 0;

    // The note due now, if any.
    virtual std::optional<wxString> NoteDue() = 0;

    virtual void GiveMoreTime(MoreTime more) = 0;

    // Saves what is not saved yet.
    virtual void Save() = 0;

    virtual const DayUsage& Usage() const = 0;

    // Now, as the keeper's calendar sees it.
    virtual LocalTime Now() const = 0;
};
