#pragma once

#include "guard/GuardClient.h"
#include "time/Timekeeping.h"

#include <functional>
#include <memory>

// The child's time while the account is guarded: the program reports at each
// tick whether the time is in use (keys and clicks timed by its monotonic
// clock, or a page playing), and the guard counts and decides. The program
// shows the guard's last answer; while there is none (the guard cannot be
// reached), browsing is closed.
class GuardedTime : public Timekeeping
{
public:
    using Clock = std::function<std::int64_t()>;  // monotonic seconds
    using Reporter = std::function<void(const wxString& message)>;

    // answered is told after each answer to a report, and after each failed one.
    GuardedTime(std::shared_ptr<GuardClient> client, Clock monotonic, std::function<void()> answered,
                Reporter report);
    ~GuardedTime() override;

    void SetLimits(const TimeLimits& limits) override { m_limits = limits; }
    const TimeLimits& Limits() const override { return m_limits; }
    void Input() override { m_lastInput = m_monotonic(); }
    // Sends the report; the answer arrives later. Returns 0: the guard counts.
    std::int64_t Tick(bool windowActive, const std::function<bool()>& mediaPlaying) override;
    TimeStatus Status() const override;
    std::optional<wxString> NoteDue() override { return m_notes.Due(Status().secondsLeft); }
    void GiveMoreTime(MoreTime more) override;
    void Save() override {}
    const DayUsage& Usage() const override { return m_time ? m_time->usage : m_none; }
    LocalTime Now() const override;

    // The site of the page shown, which the guard gives the time counted.
    void SetSite(const wxString& site) { m_site = site; }

    // Asks the guard for the time now, and waits for the answer.
    void Refresh();

    // Why there is no answer, while there is none.
    const wxString& Problem() const { return m_problem; }

private:
    void Take(std::optional<GuardTime> time, const wxString& problem);

    std::shared_ptr<GuardClient> m_client;
    Clock m_monotonic;
    std::function<void()> m_answered;
    Reporter m_report;
    TimeLimits m_limits;
    std::optional<GuardTime> m_time;  // the guard's last answer
    wxString m_problem;
    wxString m_site;
    std::int64_t m_lastInput = 0;
    EndingNotes m_notes;
    DayUsage m_none;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
