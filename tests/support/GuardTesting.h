#pragma once

// A child's account guarded by the real guard on a private bus, and another
// account beside it, for the guard's tests. They need root (to make the
// accounts), as CI runs them; otherwise they are skipped.

#include "support/PrivateGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

class GuardTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the child's own settings.ini and usage.ini and moves them into
    // the guard, as an administrator would; again, they replace what it had.
    void GuardChild();

    // What GuardChild writes: a password, thirty minutes a day, the allowed
    // sites, and ten minutes used today.
    virtual std::string ChildSettings() const;
    virtual std::int64_t ChildUsedToday() const { return 600; }

    // Today, as the guard (which runs with the test's time zone) counts it.
    static std::string Today();

    // The seconds used today, as the guard tells the account.
    static std::int64_t UsedSeconds(const GuardTestAccount& account);

    std::unique_ptr<PrivateGuard> guard;
    std::unique_ptr<GuardTestAccount> child;
    std::unique_ptr<GuardTestAccount> other;
};

// The child guarded from the start.
class GuardedChildTest : public GuardTest
{
protected:
    void SetUp() override
    {
        GuardTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            GuardChild();
    }
};
