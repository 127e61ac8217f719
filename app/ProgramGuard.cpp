// The program's link to the guard service: which keeper counts the time, and
// what changes when the guard comes, goes, or starts to guard the account.

#include "Program.h"

#include "parents/KeepSafeBox.h"

#include <glib.h>

namespace {

std::int64_t MonotonicSeconds()
{
    return g_get_monotonic_time() / G_USEC_PER_SEC;
}

} // namespace

void Program::StartGuardedTime()
{
    // Usually answered while the toolkit started: the guard is asked from the start.
    m_guard->AwaitFirstAnswer();
    m_guardTime = std::make_unique<GuardedTime>(m_guard, &MonotonicSeconds, [this] { GuardAnswered(); }, m_report);
    m_guardReachable = m_guard->Reachable();
    m_guardedMode = m_guard->Guarded();
}

void Program::Input()
{
    // Both keepers follow the child's input, so that either can take over.
    m_time.Input();
    if (m_guardTime)
        m_guardTime->Input();
}

void Program::GuardAnswered()
{
    const bool reachable = m_guard->Reachable();
    const bool guarded = m_guard->Guarded();
    if (reachable != m_guardReachable || guarded != m_guardedMode) {
        m_guardReachable = reachable;
        m_guardedMode = guarded;
        LoadSettings();
        return;
    }
    ApplyTime();
}

KeepSafe Program::KeepSafeHere()
{
    return {[this] { return m_guard->Guarded(); },
            [this] {
                // The guard took this account's settings: they count from now on.
                m_guard->Recheck();
                m_guardTime->Refresh();
                GuardAnswered();
            },
            GuardClient::Program()};
}
