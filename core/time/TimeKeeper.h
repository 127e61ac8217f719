#pragma once

#include "time/TimeRules.h"
#include "time/Timekeeping.h"
#include "time/UsageFile.h"

#include <cstdint>
#include <functional>
#include <optional>

// Keeps the child's time for a running program: counts it tick by tick by the
// counting rules, saves it at every tick that counted and whenever the parent
// gives time (a kill loses one tick at most), and says whether browsing is open
// and which note is due.
//
// When the day's use cannot be read or saved at start-up, the day counts as
// used up: a child must not gain a fresh day by making the file unreadable or
// unwritable. The parent can still give more time.
class TimeKeeper : public Timekeeping
{
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970
    // Told when the file cannot be read, and once each time saving starts to
    // fail, with what the parent needs to know.
    using Reporter = std::function<void(const wxString& message)>;

    // The first save, which tells whether the day can be kept, comes at once
    // or, with FirstSave::Later, when SaveFirst is called.
    enum class FirstSave
    {
        Now,
        Later,
    };
    TimeKeeper(UsageFile file, Clock clock, Reporter fileProblem, FirstSave first = FirstSave::Now);

    // Writes the day's use back, as loaded; where that fails, or the file
    // could not be read, the day counts as used up. Once, before the first tick.
    void SaveFirst();

    // The limits as the settings hold them.
    void SetLimits(const TimeLimits& limits) override;
    const TimeLimits& Limits() const override { return m_limits; }

    // The child used the keyboard or the mouse in one of the program's windows.
    void Input() override { m_lastInput = m_clock(); }

    // Counts the time since the last tick and saves it. mediaPlaying is asked
    // only when nothing else keeps the time counting. Returns the seconds that
    // this tick counted.
    std::int64_t Tick(bool windowActive, const std::function<bool()>& mediaPlaying) override;

    TimeStatus Status() const override;

    // The note due now, if any; each shows once until more time moves the end away.
    std::optional<wxString> NoteDue() override { return m_notes.Due(Status().secondsLeft); }

    void GiveMoreTime(MoreTime more) override;

    // Saves what is not saved yet: at the end of the run, or on a signal.
    void Save() override;

    const DayUsage& Usage() const override { return m_counter.Usage(); }
    // Whether the last save worked, and whether today was used up because
    // the file failed at start-up: while either holds, the parent needs to know why.
    bool Saving() const { return m_saving; }
    bool UsedUpAtStart() const { return m_useUpToday; }
    LocalTime Now() const override { return LocalTimeAt(m_clock()); }

private:
    bool SaveNow();
    void Tell(const wxString& problem) const;
    // The first limits with the day used up, when the file failed at start-up.
    void UseUpDay();

    UsageFile m_file;
    Clock m_clock;
    Reporter m_fileProblem;
    UsageCounter m_counter;
    DayUsage m_saved;             // as the file holds it
    bool m_saving = false;        // the last save worked
    bool m_useUpToday = false;    // the file failed at start-up: the day is used up
    bool m_loaded = false;        // the file could be read
    bool m_limitsSet = false;
    TimeLimits m_limits;
    std::int64_t m_lastInput = 0;
    EndingNotes m_notes;
};
