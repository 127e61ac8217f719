// How long recording takes on the browser's thread: one visit (the row, then
// its title as it arrives) and one tick's time on a site, against a store that
// already holds a month of a busy child's activity.
//   build/activity-write [VISITS]
#include "activity/ActivityStore.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* what, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    std::printf("%-28s median %7.1f us   p99 %7.1f us   max %8.1f us   (%zu writes)\n", what,
                micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back(), micros.size());
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    const int visits = argc > 1 ? std::atoi(argv[1]) : 2000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "skyquill-activity-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ActivityStore store(folder / "activity.sqlite", [](const wxString& message) {
        std::fprintf(stderr, "%s\n", message.utf8_str().data());
        std::exit(1);
    });

    // A month before: 300 pages and an hour on ten sites each day.
    for (int day = 1; day <= 30; ++day) {
        const wxString date = wxString::Format("2026-11-%02d", day);
        for (int n = 0; n < 300; ++n)
            store.RecordVisit({day * 86400 + n, wxString::Format("https://site%d.example/page%d", n % 10, n),
                               "A page", wxString::Format("site%d.example", n % 10)},
                              date);
        for (int site = 0; site < 10; ++site)
            store.AddSiteTime(date, wxString::Format("site%d.example", site), 360);
    }

    std::vector<double> visit, title, tick;
    for (int n = 0; n < visits; ++n) {
        const wxString address = wxString::Format("https://www.site%d.example/games/%d?level=%d", n % 20, n, n % 7);
        auto start = Clock::now();
        const std::int64_t row = store.RecordVisit({1796000000 + n, address, wxString(), "site.example"}, "2026-12-13");
        visit.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        start = Clock::now();
        store.SetVisitTitle(row, "Games and more games");
        title.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        start = Clock::now();
        store.AddSiteTime("2026-12-13", wxString::Format("site%d.example", n % 20), 5);
        tick.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    Report("visit (row)", visit);
    Report("visit's title", title);
    Report("a tick's time on a site", tick);
    std::filesystem::remove_all(folder);
}
