// Calls the guard over the system bus as whoever runs it, for the guard's
// tests: one call, a call after the parent's password, calls with arguments
// of the wrong types or far too long, and bursts of calls.
//
//   guard-probe call METHOD [ARGUMENTS]              one call; ARGUMENTS in GVariant text, "('x', true)"
//   guard-probe parent PASSWORD METHOD [ARGUMENTS]   Unlock first, then the call, on one connection
//   guard-probe wrong-types                          each method with arguments of the wrong types
//   guard-probe huge                                 each method that takes text with a megabyte of it
//   guard-probe burst COUNT                          COUNT reports, visits, blocked addresses and wrong
//                                                    guesses at once; says how many guesses were checked
//   guard-probe report SECONDS                       reports the time in use every second for that long
//
// Prints a reply as GVariant text, or "error NAME"; the many calls print one
// line each. Exits 0 when it could reach the bus.

#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kName = "com.pipwander.ToviaSkyquill.Guard";
const char* const kPath = "/com/pipwander/ToviaSkyquill/Guard";
const char* const kInterface = "com.pipwander.ToviaSkyquill.Guard";

GDBusConnection* Connect()
{
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!connection) {
        std::fprintf(stderr, "no bus: %s\n", error->message);
        g_error_free(error);
    }
    return connection;
}

// The reply as text, or "error NAME".
std::string Call(GDBusConnection* connection, const char* method, GVariant* arguments)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, kName, kPath, kInterface, method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, &error);
    if (!reply) {
        gchar* name = g_dbus_error_get_remote_error(error);
        const std::string text = std::string("error ") + (name ? name : error->message);
        g_free(name);
        g_error_free(error);
        return text;
    }
    gchar* printed = g_variant_print(reply, FALSE);
    const std::string text = printed;
    g_free(printed);
    g_variant_unref(reply);
    return text;
}

GVariant* Parse(int argc, char** argv, int at)
{
    if (at >= argc)
        return nullptr;
    GError* error = nullptr;
    GVariant* value = g_variant_parse(nullptr, argv[at], nullptr, nullptr, &error);
    if (!value) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[at], error->message);
        g_error_free(error);
    }
    return value;
}

// Counts the answers of many calls made at once.
struct Burst
{
    int pending = 0;
    int ok = 0;
    int errors = 0;
    int checked = 0;  // guesses the guard checked rather than told to wait
};

void Answered(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* burst = static_cast<Burst*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        ++burst->ok;
        g_variant_unref(reply);
    } else {
        ++burst->errors;
        g_error_free(error);
    }
    --burst->pending;
}

void AnsweredGuess(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* burst = static_cast<Burst*>(data);
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (reply) {
        ++burst->ok;
        guint32 outcome = 0, wait = 0;
        g_variant_get(reply, "(uu)", &outcome, &wait);
        burst->checked += outcome == 1;
        g_variant_unref(reply);
    } else {
        ++burst->errors;
    }
    --burst->pending;
}

void Send(GDBusConnection* connection, Burst& burst, const char* method, GVariant* arguments,
          GAsyncReadyCallback answered = &Answered)
{
    ++burst.pending;
    g_dbus_connection_call(connection, kName, kPath, kInterface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
                           120000, nullptr, answered, &burst);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    GDBusConnection* connection = Connect();
    if (!connection)
        return 1;
    const std::string command = argv[1];
    if (command == "call" && argc >= 3) {
        std::printf("%s\n", Call(connection, argv[2], Parse(argc, argv, 3)).c_str());
    } else if (command == "parent" && argc >= 4) {
        std::printf("%s\n", Call(connection, "Unlock", g_variant_new("(s)", argv[2])).c_str());
        std::printf("%s\n", Call(connection, argv[3], Parse(argc, argv, 4)).c_str());
    } else if (command == "wrong-types") {
        const std::vector<std::pair<const char*, const char*>> calls = {
            {"Hello", "(1,)"},           {"GetSettings", "('x',)"}, {"Unlock", "(5,)"},
            {"SetSetting", "('Link1',)"}, {"ReportTime", "('yes', 'site')"}, {"GiveMoreTime", "('15',)"},
            {"RecordVisit", "(1, 2, 3)"}, {"VisitsOn", "(20261213,)"},   {"DayTotals", "('2026-12-01', 7)"},
        };
        for (const auto& [method, arguments] : calls)
            std::printf("%s %s\n", method,
                        Call(connection, method, g_variant_parse(nullptr, arguments, nullptr, nullptr, nullptr)).c_str());
    } else if (command == "huge") {
        const std::string huge(1024 * 1024, 'x');
        const char* h = huge.c_str();
        std::printf("Unlock %s\n", Call(connection, "Unlock", g_variant_new("(s)", h)).c_str());
        std::printf("SetSetting %s\n", Call(connection, "SetSetting", g_variant_new("(ss)", "AllowedSites", h)).c_str());
        std::printf("ReportTime %s\n", Call(connection, "ReportTime", g_variant_new("(bs)", TRUE, h)).c_str());
        std::printf("RecordVisit %s\n", Call(connection, "RecordVisit", g_variant_new("(sss)", h, "", "x")).c_str());
        std::printf("SetVisitTitle %s\n", Call(connection, "SetVisitTitle", g_variant_new("(s)", h)).c_str());
        std::printf("RecordBlocked %s\n", Call(connection, "RecordBlocked", g_variant_new("(s)", h)).c_str());
        std::printf("VisitsOn %s\n", Call(connection, "VisitsOn", g_variant_new("(s)", h)).c_str());
    } else if (command == "burst" && argc >= 3) {
        Burst burst;
        const int count = std::atoi(argv[2]);
        for (int n = 0; n < count; ++n) {
            Send(connection, burst, "ReportTime", g_variant_new("(bs)", TRUE, "burst.example"));
            Send(connection, burst, "RecordVisit",
                 g_variant_new("(sss)", ("https://burst.example/" + std::to_string(n)).c_str(), "", "burst.example"));
            Send(connection, burst, "RecordBlocked", g_variant_new("(s)", "http://blocked.example/"));
            Send(connection, burst, "Unlock", g_variant_new("(s)", "guess"), &AnsweredGuess);
        }
        while (burst.pending > 0)
            g_main_context_iteration(nullptr, TRUE);
        std::printf("ok %d errors %d checked %d\n", burst.ok, burst.errors, burst.checked);
    } else if (command == "report" && argc >= 3) {
        for (int n = 0; n <= std::atoi(argv[2]); ++n) {
            if (n > 0)
                ::sleep(1);
            Call(connection, "ReportTime", g_variant_new("(bs)", TRUE, ""));
        }
        std::printf("%s\n", Call(connection, "GetTime", nullptr).c_str());
    } else {
        return 2;
    }
    g_object_unref(connection);
    return 0;
}
