#pragma once

#include <cstdint>
#include <map>

// Slows down wrong password tries, per account: after FreeTries wrong ones in
// a row, the next try is checked only after a wait that doubles with each
// wrong one (1 s, 2 s, 4 s … up to MostWait); a right one starts afresh. A try
// during the wait is refused unchecked, so a burst of guesses costs nothing.
class TryPacer
{
public:
    static constexpr int FreeTries = 3;
    static constexpr std::int64_t MostWait = 300;  // seconds

    // The wait after this many wrong tries in a row, in seconds.
    static std::int64_t WaitAfter(int wrongTries);

    // Seconds left before a try may be checked; 0 when it may be checked now.
    // now is a monotonic clock in microseconds.
    std::int64_t WaitLeft(std::uint32_t uid, std::int64_t now) const;

    void Wrong(std::uint32_t uid, std::int64_t now);
    void Right(std::uint32_t uid) { m_accounts.erase(uid); }

private:
    struct Tries
    {
        int wrong = 0;
        std::int64_t checkedFrom = 0;  // no try is checked before this
    };
    std::map<std::uint32_t, Tries> m_accounts;
};
