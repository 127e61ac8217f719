#include "guard/ReportCounter.h"

#include "time/TimeRules.h"

#include <algorithm>
#include <chrono>

std::int64_t ReportCounter::Report(std::uint32_t uid, const std::string& connection, bool inUse, std::int64_t now)
{
    Account& account = m_accounts[uid];
    const auto last = m_lastInUse.find(connection);
    if (!inUse) {
        if (last != m_lastInUse.end())
            m_lastInUse.erase(last);
        return 0;
    }
    // The time since this browser's last report was in use; only the part
    // that no other browser of the account has counted already counts.
    std::int64_t counted = 0;
    if (last != m_lastInUse.end()) {
        const std::int64_t from = std::max(last->second, account.countedUntil);
        const std::int64_t most = std::chrono::microseconds(UsageCounter::MostPerTick).count();
        if (now > from)
            counted = std::min(now - from, most);
        account.countedUntil = std::max(account.countedUntil, now);
    }
    m_lastInUse[connection] = now;
    account.carried += counted;
    const std::int64_t whole = account.carried / 1000000;
    account.carried -= whole * 1000000;
    return whole;
}
