#include "guard/GuardClient.h"

#include "guard/GuardWire.h"
#include "info/ApplicationInfo.h"

#include <wx/translation.h>

#include <gio/gio.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <unistd.h>

using namespace GuardProtocol;
using namespace GuardWire;

namespace {

using Clock = std::chrono::steady_clock;

// Connecting again after the bus went away, and asking again whether the
// account became guarded, are each worth a try only now and then.
constexpr auto kConnectEvery = std::chrono::seconds(5);
constexpr auto kPollEvery = std::chrono::seconds(60);

const char* const kActivationFile = "dbus-1/system-services/com.pipwander.ToviaSkyquill.Guard.service";

GuardTime TimeOf(GVariant* tuple)
{
    const gchar* day = nullptr;
    gint32 weekday = 0, secondOfDay = 0, extraMinutes = 0;
    gint64 seconds = 0, grace = 0, left = 0;
    gboolean noLimit = FALSE;
    guint32 closed = 0;
    g_variant_get(tuple, "(&siixixbux)", &day, &weekday, &secondOfDay, &seconds, &extraMinutes, &grace, &noLimit,
                  &closed, &left);
    GuardTime time;
    time.now = {wxString::FromUTF8(day), std::clamp(weekday, 0, 6), std::clamp(secondOfDay, 0, 86399)};
    time.usage = {time.now.day, seconds, extraMinutes, grace, noLimit != FALSE};
    // Anything but an answer it knows keeps browsing closed.
    time.status.closed = closed == 0 ? Closed::No : closed == 2 ? Closed::Bedtime : Closed::TimeUp;
    if (left >= 0)
        time.status.secondsLeft = left;
    return time;
}

GuardTime WrappedTimeOf(GVariant* reply)
{
    GVariant* tuple = g_variant_get_child_value(reply, 0);
    const GuardTime time = TimeOf(tuple);
    g_variant_unref(tuple);
    return time;
}

// What the parent reads while the guard does not answer.
wxString Unreachable(const wxString& why)
{
    return wxString::Format(_("The settings kept safe on this computer cannot be reached (%s)."), why);
}

} // namespace

struct GuardClient::FirstAnswer
{
    GDBusConnection* connection = nullptr;
    std::optional<bool> guarded;
    std::optional<std::map<wxString, wxString>> settings;
    std::optional<GuardTime> time;
};

bool GuardClient::Installed()
{
    for (const char* share : {"/usr/share/", "/usr/local/share/", "/lib/"})
        if (::access((std::string(share) + kActivationFile).c_str(), F_OK) == 0)
            return true;
    return false;
}

wxString GuardClient::Program()
{
    const wxString folder = ApplicationInfo::AppFolder();
    for (const wxString& candidate : {folder + "/tovia-skyquill-guard", folder + "/../sbin/tovia-skyquill-guard"})
        if (::access(candidate.utf8_str(), X_OK) == 0)
            if (char* real = ::realpath(candidate.utf8_str(), nullptr)) {
                const wxString path = wxString::FromUTF8(real);
                ::free(real);
                return path;
            }
    return wxString();
}

GuardClient::GuardClient(bool installed) : m_installed(installed)
{
    m_asking = std::thread([this] { AskFirst(); });
}

GuardClient::~GuardClient()
{
    if (m_asking.joinable())
        m_asking.join();
    m_alive.reset();
    if (m_connection)
        g_object_unref(m_connection);
    if (m_first && m_first->connection)
        g_object_unref(m_first->connection);
}

void GuardClient::AskFirst()
{
    auto answer = std::make_unique<FirstAnswer>();
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (address)
        answer->connection = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    g_free(address);
    g_clear_error(&error);
    const auto call = [&](const char* method, const char* type) {
        return answer->connection ? g_dbus_connection_call_sync(answer->connection, BusName, ObjectPath, Interface,
                                                                 method, nullptr, G_VARIANT_TYPE(type),
                                                                 G_DBUS_CALL_FLAGS_NONE, int(FirstAnswerWait.count() * 1000),
                                                                 nullptr, nullptr)
                                  : nullptr;
    };
    if (GVariant* hello = call("Hello", "(b)")) {
        gboolean guarded = FALSE;
        g_variant_get(hello, "(b)", &guarded);
        g_variant_unref(hello);
        answer->guarded = guarded != FALSE;
    }
    if (answer->guarded.value_or(false)) {
        if (GVariant* settings = call("GetSettings", "(a{ss})")) {
            std::map<wxString, wxString> values;
            GVariantIter* iter = nullptr;
            const gchar* key = nullptr;
            const gchar* value = nullptr;
            g_variant_get(settings, "(a{ss})", &iter);
            while (g_variant_iter_next(iter, "{&s&s}", &key, &value))
                values[Utf8(key)] = Utf8(value);
            g_variant_iter_free(iter);
            g_variant_unref(settings);
            answer->settings = std::move(values);
        }
        if (GVariant* time = call("GetTime", "((siixixbux))")) {
            answer->time = WrappedTimeOf(time);
            g_variant_unref(time);
        }
    }
    std::lock_guard lock(m_mutex);
    m_first = std::move(answer);
    m_answered.notify_all();
}

void GuardClient::AwaitFirstAnswer()
{
    std::unique_lock lock(m_mutex);
    if (m_firstTaken)
        return;
    m_answered.wait_for(lock, FirstAnswerWait, [this] { return m_first != nullptr; });
    m_firstTaken = true;
    if (!m_first) {
        // Still asking: whatever it brings later is not waited for.
        m_state = m_installed ? State::Unknown : State::NotGuarded;
        return;
    }
    m_connection = std::exchange(m_first->connection, nullptr);
    m_lastConnect = Clock::now();
    m_reachable = m_first->guarded.has_value();
    if (m_first->guarded)
        m_state = *m_first->guarded ? State::Guarded : State::NotGuarded;
    else
        m_state = m_installed ? State::Unknown : State::NotGuarded;
    m_firstSettings = std::move(m_first->settings);
    m_firstTime = std::move(m_first->time);
}

bool GuardClient::Guarded() const
{
    return m_state == State::Guarded || m_state == State::Unknown;
}

void GuardClient::Guard(bool guarded)
{
    m_state = guarded ? State::Guarded : State::NotGuarded;
}

std::optional<GuardTime> GuardClient::TakeFirstTime()
{
    return std::exchange(m_firstTime, std::nullopt);
}

GDBusConnection* GuardClient::Connection()
{
    if (m_connection && !g_dbus_connection_is_closed(m_connection))
        return m_connection;
    if (Clock::now() - m_lastConnect < kConnectEvery)
        return nullptr;
    m_lastConnect = Clock::now();
    if (m_connection)
        g_object_unref(m_connection);
    m_connection = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    if (address)
        m_connection = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    g_free(address);
    return m_connection;
}

wxString GuardClient::Failed(GError* error)
{
    gchar* remote = g_dbus_error_get_remote_error(error);
    const std::string name = remote ? remote : "";
    g_free(remote);
    g_dbus_error_strip_remote_error(error);
    const wxString message = Utf8(error->message);
    if (name == ErrorNotGuarded) {
        m_reachable = true;
        Guard(false);
        return _("This account's settings are no longer kept safe on this computer.");
    }
    if (name == ErrorLocked) {
        m_reachable = true;
        return _("The password must be entered again: it was given too long ago.");
    }
    if (name == ErrorRefused || name == ErrorInvalidArgs) {
        m_reachable = true;
        return message;
    }
    m_reachable = name == ErrorFailed;
    return Unreachable(message);
}

GVariant* GuardClient::Call(const char* method, GVariant* parameters, const char* replyType, int timeoutMs,
                            wxString& problem)
{
    GDBusConnection* connection = Connection();
    if (!connection) {
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        m_reachable = false;
        problem = Unreachable(_("the system bus does not answer"));
        return nullptr;
    }
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, BusName, ObjectPath, Interface, method, parameters,
                                                  G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, timeoutMs,
                                                  nullptr, &error);
    if (reply) {
        m_reachable = true;
        if (m_state == State::Unknown)
            Guard(true);
        return reply;
    }
    problem = Failed(error);
    g_error_free(error);
    return nullptr;
}

void GuardClient::CallAsync(const char* method, GVariant* parameters, const char* replyType,
                            std::function<void(GVariant* reply, const wxString& problem)> done)
{
    GDBusConnection* connection = Connection();
    if (!connection) {
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        m_reachable = false;
        if (done)
            done(nullptr, Unreachable(_("the system bus does not answer")));
        return;
    }
    struct Pending
    {
        GuardClient* client;
        std::weak_ptr<int> alive;
        std::function<void(GVariant*, const wxString&)> done;
    };
    auto* pending = new Pending{this, m_alive, std::move(done)};
    g_dbus_connection_call(
        connection, BusName, ObjectPath, Interface, method, parameters, G_VARIANT_TYPE(replyType),
        G_DBUS_CALL_FLAGS_NONE, QuickMs, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            // A client that is gone takes nothing more.
            if (!pending->alive.expired()) {
                GuardClient& client = *pending->client;
                wxString problem;
                if (reply) {
                    client.m_reachable = true;
                    if (client.m_state == State::Unknown)
                        client.Guard(true);
                } else {
                    problem = client.Failed(error);
                }
                if (pending->done)
                    pending->done(reply, problem);
            }
            if (reply)
                g_variant_unref(reply);
            g_clear_error(&error);
        },
        pending);
}

void GuardClient::Recheck()
{
    wxString problem;
    if (GVariant* reply = Call("Hello", nullptr, "(b)", QuickMs, problem)) {
        gboolean guarded = FALSE;
        g_variant_get(reply, "(b)", &guarded);
        g_variant_unref(reply);
        Guard(guarded != FALSE);
    }
}

void GuardClient::Poll(std::function<void()> changed)
{
    if (m_state != State::NotGuarded || !m_connection || m_polling || Clock::now() - m_lastPoll < kPollEvery)
        return;
    m_lastPoll = Clock::now();
    m_polling = true;
    CallAsync("Hello", nullptr, "(b)", [this, changed](GVariant* reply, const wxString&) {
        m_polling = false;
        gboolean guarded = FALSE;
        if (reply)
            g_variant_get(reply, "(b)", &guarded);
        if (reply && guarded && m_state == State::NotGuarded) {
            Guard(true);
            if (changed)
                changed();
        }
    });
}

std::optional<std::map<wxString, wxString>> GuardClient::Settings(wxString& problem)
{
    // The first answer brought them: the start-up reads them without a call.
    if (m_firstSettings)
        return std::exchange(m_firstSettings, std::nullopt);
    GVariant* reply = Call("GetSettings", nullptr, "(a{ss})", QuickMs, problem);
    if (!reply)
        return std::nullopt;
    std::map<wxString, wxString> values;
    GVariantIter* iter = nullptr;
    const gchar* key = nullptr;
    const gchar* value = nullptr;
    g_variant_get(reply, "(a{ss})", &iter);
    while (g_variant_iter_next(iter, "{&s&s}", &key, &value))
        values[Utf8(key)] = Utf8(value);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return values;
}

bool GuardClient::SetSetting(const wxString& key, const wxString& value, wxString& problem)
{
    GVariant* reply = Call("SetSetting", Strings({key, value}), "()", ParentMs, problem);
    if (reply)
        g_variant_unref(reply);
    return reply != nullptr;
}

bool GuardClient::Unlock(const wxString& password, wxString& problem)
{
    GVariant* reply = Call("Unlock", Strings({Bounded(password, MaxPasswordBytes)}), "(uu)", PasswordMs, problem);
    if (!reply)
        return false;
    guint32 outcome = 0, wait = 0;
    g_variant_get(reply, "(uu)", &outcome, &wait);
    g_variant_unref(reply);
    if (outcome == guint32(UnlockOutcome::TooSoon))
        problem = wxString::Format(_("Too many wrong passwords. Try again in %u seconds."), unsigned(wait));
    return outcome == guint32(UnlockOutcome::Accepted);
}

std::optional<GuardTime> GuardClient::Time(wxString& problem)
{
    GVariant* reply = Call("GetTime", nullptr, "((siixixbux))", QuickMs, problem);
    if (!reply)
        return std::nullopt;
    const GuardTime time = WrappedTimeOf(reply);
    g_variant_unref(reply);
    return time;
}

std::optional<GuardTime> GuardClient::GiveMoreTime(MoreTime more, wxString& problem)
{
    GVariant* reply = Call("GiveMoreTime", g_variant_new("(u)", guint32(more)), "((siixixbux))", ParentMs, problem);
    if (!reply)
        return std::nullopt;
    const GuardTime time = WrappedTimeOf(reply);
    g_variant_unref(reply);
    return time;
}

void GuardClient::ReportTime(bool inUse, const wxString& site, TimeAnswer done)
{
    CallAsync("ReportTime", g_variant_new("(bs)", gboolean(inUse), Bounded(site, MaxSiteBytes).utf8_str().data()),
              "((siixixbux))", [done](GVariant* reply, const wxString& problem) {
                  if (done)
                      done(reply ? std::optional<GuardTime>(WrappedTimeOf(reply)) : std::nullopt, problem);
              });
}
