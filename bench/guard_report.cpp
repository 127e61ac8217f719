// How long the guard takes to answer the browser: each time report (which the
// guard counts and saves), a settings read and a visit's record, as round
// trips over the system bus, run as a guarded account.
//   guard-report [REPORTS]
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Report(const char* what, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    std::printf("%-22s median %7.1f us   p99 %7.1f us   max %8.1f us   (%zu calls)\n", what,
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

int main(int argc, char** argv)
{
    const int reports = argc > 1 ? std::atoi(argv[1]) : 2000;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "no bus: %s\n", error->message);
        return 1;
    }
    auto times = Time(bus, "ReportTime", [](int) { return g_variant_new("(bs)", TRUE, "pbskids.org"); }, reports);
    Report("time report", times);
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
