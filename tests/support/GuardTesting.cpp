#include "support/GuardTesting.h"

#include "password/Password.h"
#include "time/TimeRules.h"

#include <ctime>
#include <regex>
#include <unistd.h>

void GuardTest::SetUp()
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the guard's tests make accounts of their own, which needs root";
    guard = std::make_unique<PrivateGuard>();
    ASSERT_TRUE(guard->Ready()) << guard->Problem();
    child = std::make_unique<GuardTestAccount>("sqchild");
    other = std::make_unique<GuardTestAccount>("sqother");
    ASSERT_TRUE(child->Made() && other->Made()) << "useradd failed";
}

void GuardTest::GuardChild()
{
    child->WriteFile(child->ProgramFolder() / "settings.ini", ChildSettings());
    child->WriteFile(child->ProgramFolder() / "usage.ini",
                     "[" + Today() + "]\nSeconds=" + std::to_string(ChildUsedToday()) + "\n");
    ASSERT_EQ(guard->GuardAccount(child->Name()), 0);
}

void GuardTest::TearDown()
{
    other.reset();
    child.reset();
    guard.reset();
}

std::string GuardTest::ChildSettings() const
{
    return "[Settings]\nParental=" + HashPassword("Owl 7").utf8_string() +
           "\nDailyMinutes=30\nOnlyAllowedSites=1\nAllowedSites=pbskids.org\n";
}

std::string GuardTest::Today()
{
    return LocalTimeAt(std::time(nullptr)).day.utf8_string();
}

std::int64_t GuardTest::UsedSeconds(const GuardTestAccount& account)
{
    // The time's fourth field, after the day, the weekday and the second of the day.
    const std::string time = account.Probe({"call", "GetTime"});
    std::smatch found;
    if (!std::regex_search(time, found, std::regex("^\\(\\('[0-9-]+', [0-9]+, [0-9]+, (-?[0-9]+),")))
        return -1;
    return std::stoll(found[1]);
}
