#include "guard/ReportCounter.h"
#include "guard/TryPacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSecond = 1000000;

struct Report
{
    const char* connection;
    double at;  // seconds of the guard's monotonic clock
    bool inUse = true;
};

struct CountCase
{
    const char* name;
    std::vector<Report> reports;
    std::int64_t counted;  // seconds, over all the reports
};

// The browser's reports against the guard's own clock: whatever a browser
// claims, no more is counted than really passed while some browser was in use.
TEST(ReportCounterTest, CountsNeverMoreThanReallyPassedBetweenReports)
{
    const std::vector<CountCase> cases = {
        {"one browser every five seconds; its first report counts nothing",
         {{"a", 0}, {"a", 5}, {"a", 10}, {"a", 15}},
         15},
        {"two browsers of the same child count once",
         {{"a", 0}, {"b", 2.5}, {"a", 5}, {"b", 7.5}, {"a", 10}, {"b", 12.5}},
         12},  // 12.5 s really passed since the first report; the half second is carried
        {"a burst of reports in the same second counts that second once",
         {{"a", 0}, {"a", 1}, {"a", 1}, {"a", 1}, {"a", 1}, {"a", 1}},
         1},
        {"an idle browser beside one in use takes nothing away",
         {{"a", 0}, {"b", 1, false}, {"a", 5}, {"b", 6, false}, {"a", 10}},
         10},
        {"time not in use is not counted, nor the report after it",
         {{"a", 0}, {"a", 5}, {"a", 10, false}, {"a", 15}, {"a", 20}},
         10},
        {"a long silence (a machine that slept) counts a few ticks at most",
         {{"a", 0}, {"a", 3600}},
         60},
        {"a restarted browser (a new connection) loses one report's time",
         {{"a", 0}, {"a", 5}, {"b", 10}, {"b", 15}},
         10},
        {"fractions of a second are carried, not lost",
         {{"a", 0}, {"a", 0.4}, {"a", 0.8}, {"a", 1.2}, {"a", 1.6}, {"a", 2.0}},
         2},
    };
    for (const CountCase& c : cases) {
        ReportCounter counter;
        std::int64_t total = 0;
        for (const Report& report : c.reports)
            total += counter.Report(1001, report.connection, report.inUse, std::int64_t(report.at * kSecond));
        EXPECT_EQ(total, c.counted) << c.name;
    }
}

TEST(ReportCounterTest, AccountsCountApart)
{
    ReportCounter counter;
    counter.Report(1001, "a", true, 0);
    counter.Report(1002, "b", true, 0);
    EXPECT_EQ(counter.Report(1001, "a", true, 5 * kSecond), 5);
    EXPECT_EQ(counter.Report(1002, "b", true, 5 * kSecond), 5) << "another child's count is its own";
    counter.Forget("a");
    EXPECT_EQ(counter.Report(1001, "a", true, 10 * kSecond), 0) << "a connection that ended starts afresh";
}

TEST(TryPacerTest, WaitsDoubleAfterTheFreeTriesUpToTheMost)
{
    const std::vector<std::pair<int, std::int64_t>> waits = {
        {0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {8, 32}, {11, 256}, {12, 300}, {1000, 300}};
    for (const auto& [wrong, wait] : waits)
        EXPECT_EQ(TryPacer::WaitAfter(wrong), wait) << wrong << " wrong tries";
}

TEST(TryPacerTest, ATryDuringTheWaitIsNotCheckedAndARightOneStartsAfresh)
{
    TryPacer pacer;
    std::int64_t now = 0;
    for (int n = 0; n < TryPacer::FreeTries; ++n) {
        EXPECT_EQ(pacer.WaitLeft(1001, now), 0);
        pacer.Wrong(1001, now);
    }
    EXPECT_EQ(pacer.WaitLeft(1001, now), 1);
    EXPECT_EQ(pacer.WaitLeft(1002, now), 0) << "another account's tries are its own";
    now += kSecond;
    EXPECT_EQ(pacer.WaitLeft(1001, now), 0);
    pacer.Wrong(1001, now);
    EXPECT_EQ(pacer.WaitLeft(1001, now), 2);
    EXPECT_EQ(pacer.WaitLeft(1001, now + kSecond / 2), 2) << "part of a second left still says one more";
    pacer.Right(1001);
    EXPECT_EQ(pacer.WaitLeft(1001, now), 0);
    pacer.Wrong(1001, now);
    EXPECT_EQ(pacer.WaitLeft(1001, now), 0) << "the free tries count again";
}

} // namespace
