#include "guard/TryPacer.h"

#include <algorithm>

std::int64_t TryPacer::WaitAfter(int wrongTries)
{
    if (wrongTries < FreeTries)
        return 0;
    const int doublings = std::min(wrongTries - FreeTries, 20);
    return std::min<std::int64_t>(std::int64_t(1) << doublings, MostWait);
}

std::int64_t TryPacer::WaitLeft(std::uint32_t uid, std::int64_t now) const
{
    const auto found = m_accounts.find(uid);
    if (found == m_accounts.end() || now >= found->second.checkedFrom)
        return 0;
    // Rounded up: a wait of a fraction of a second still says one.
    return (found->second.checkedFrom - now + 999999) / 1000000;
}

void TryPacer::Wrong(std::uint32_t uid, std::int64_t now)
{
    Tries& tries = m_accounts[uid];
    ++tries.wrong;
    tries.checkedFrom = now + WaitAfter(tries.wrong) * 1000000;
}
