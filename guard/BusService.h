#pragma once

#include "guard/GuardService.h"

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The guard on the system bus (the one DBUS_SYSTEM_BUS_ADDRESS names when
// set, as GIO reads it): it owns the guard's name, answers each method call of
// its interface through the GuardService, for the uid the bus gives for the
// calling connection, and tells the service when a connection ends. GDBus
// checks every call's argument types against the interface before it comes here.
class BusService
{
public:
    explicit BusService(GuardService& service);
    ~BusService();
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    // Connects, registers the object and takes the name; false, with why, when
    // any of it fails. The calls are answered while the main loop runs.
    bool Start(std::string& problem);

private:
    using Handler = std::function<void(const GuardCaller&, GVariant* parameters, GDBusMethodInvocation*)>;

    static void OnMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static void OnNameOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                   GVariant* parameters, gpointer self);
    bool TakeName(std::string& problem);
    // The uid of the connection, from the bus; asked once per connection.
    std::optional<std::uint32_t> UidOf(const std::string& sender);
    void AddHandlers();

    GuardService& m_service;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    guint m_registration = 0;
    guint m_ownerChanges = 0;
    std::map<std::string, std::uint32_t> m_uids;  // by connection, while it lasts
    std::map<std::string, Handler> m_handlers;    // by method
};
