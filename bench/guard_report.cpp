// What each time report costs: the browser's thread only sends it (the
// answer comes back later), the guard counts and saves it, and the round trip
// over the system bus; and a settings read and a visit's record. Run as a
// guarded account, with the guard on the bus.
//   guard-report [REPORTS]
#include "guard/GuardService.h"

#include <wx/init.h>

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* what, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    std::printf("%-24s median %7.1f us   p99 %7.1f us   max %8.1f us   (%zu calls)\n", what,
                micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back(), micros.size());
}

// Times the call, made again and again.
std::vector<double> Time(GDBusConnection* bus, const char* method, const std::function<GVariant*(int)>& arguments,
                         int count)
{
    std::vector<double> micros;
    for (int n = 0; n < count; ++n) {
        GVariant* parameters = arguments ? arguments(n) : nullptr;
        GError* error = nullptr;
        const auto start = Clock::now();
        GVariant* reply = g_dbus_connection_call_sync(bus, "com.pipwander.ToviaSkyquill.Guard",
                                                      "/com/pipwander/ToviaSkyquill/Guard",
                                                      "com.pipwander.ToviaSkyquill.Guard", method, parameters, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!reply) {
            std::fprintf(stderr, "%s: %s\n", method, error->message);
            std::exit(1);
        }
        g_variant_unref(reply);
    }
    return micros;
}

} // namespace

// The guard's own work for a report, without the bus: a store of its own in a
// scratch folder, holding one guarded account.
std::vector<double> GuardsPart(int count)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "skyquill-guard-report";
    std::filesystem::remove_all(folder);
    std::vector<double> micros;
    {
        GuardStore store(folder);
        AccountData account;
        account.settings = {{"DailyMinutes", "60"}, {"AllowedSites", "pbskids.org"}};
        store.Import(1001, account, std::time(nullptr));
        std::int64_t monotonic = 0;
        GuardService service(store, {}, [&] { return monotonic; }, [] { return std::int64_t(std::time(nullptr)); });
        for (int n = 0; n < count; ++n) {
            monotonic += 5000000;
            const auto start = Clock::now();
            service.Report({1001, ":1.1"}, true, "pbskids.org");
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    std::filesystem::remove_all(folder);
    return micros;
}

// The browser's part: its thread sends the report and goes on; the answers
// are taken afterwards.
std::vector<double> BrowsersPart(GDBusConnection* bus, int count)
{
    std::vector<double> micros;
    int pending = 0;
    for (int n = 0; n < count; ++n) {
        const auto start = Clock::now();
        g_dbus_connection_call(bus, "com.pipwander.ToviaSkyquill.Guard", "/com/pipwander/ToviaSkyquill/Guard",
                               "com.pipwander.ToviaSkyquill.Guard", "ReportTime",
                               g_variant_new("(bs)", TRUE, "pbskids.org"), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                               nullptr,
                               [](GObject* source, GAsyncResult* result, gpointer data) {
                                   GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result,
                                                                                   nullptr);
                                   if (reply)
                                       g_variant_unref(reply);
                                   --*static_cast<int*>(data);
                               },
                               &pending);
        ++pending;
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        while (pending > 0)
            g_main_context_iteration(nullptr, TRUE);
    }
    return micros;
}

int main(int argc, char** argv)
{
    wxInitializer wx;
    const int reports = argc > 1 ? std::atoi(argv[1]) : 2000;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "no bus: %s\n", error->message);
        return 1;
    }
    auto times = BrowsersPart(bus, reports);
    Report("report, browser's part", times);
    times = GuardsPart(reports);
    Report("report, guard's part", times);
    times = Time(bus, "ReportTime", [](int) { return g_variant_new("(bs)", TRUE, "pbskids.org"); }, reports);
    Report("report, round trip", times);
    times = Time(bus, "GetSettings", nullptr, reports / 4);
    Report("settings read", times);
    times = Time(bus, "RecordVisit", [](int n) {
        const std::string address = "https://pbskids.org/games/" + std::to_string(n);
        return g_variant_new("(sss)", address.c_str(), "Games", "pbskids.org");
    }, reports / 4);
    Report("visit recorded", times);
    g_object_unref(bus);
    return 0;
}
