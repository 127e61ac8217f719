#include "SingleInstance.h"

#include "common/SafeFile.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

struct SingleInstance::Listener
{
    GSocketService* service = nullptr;
    std::function<void()> showFirst;
    fs::path socket;

    ~Listener()
    {
        if (service) {
            g_socket_service_stop(service);
            g_socket_listener_close(G_SOCKET_LISTENER(service));
            g_object_unref(service);
        }
    }
};

namespace {

gboolean OnIncoming(GSocketService*, GSocketConnection*, GObject*, gpointer data)
{
    // The connection itself is the request; nothing is read from it.
    static_cast<std::function<void()>*>(data)->operator()();
    return FALSE;
}

void AskFirstToShow(const fs::path& socket)
{
    GSocketClient* client = g_socket_client_new();
    GSocketAddress* address = g_unix_socket_address_new(socket.c_str());
    if (GSocketConnection* connection =
            g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr))
        g_object_unref(connection);
    g_object_unref(address);
    g_object_unref(client);
}

} // namespace

SingleInstance::SingleInstance(const fs::path& folder, std::function<void()> showFirst)
{
    // Where the folder cannot be made, nothing can be shared: this copy runs alone.
    if (CreatePrivateFolder(folder) != 0)
        return;
    m_lock = ::open((folder / "running.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock < 0)
        return;
    const fs::path socket = folder / "running.socket";
    if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        m_first = false;
        AskFirstToShow(socket);
        return;
    }

    // A socket left by a copy that was killed is in the way: the lock says it is stale.
    ::unlink(socket.c_str());
    m_listener = std::make_unique<Listener>();
    m_listener->showFirst = std::move(showFirst);
    m_listener->socket = socket;
    m_listener->service = g_socket_service_new();
    GSocketAddress* address = g_unix_socket_address_new(socket.c_str());
    const bool listening = g_socket_listener_add_address(G_SOCKET_LISTENER(m_listener->service), address,
                                                         G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr,
                                                         nullptr, nullptr);
    g_object_unref(address);
    if (!listening) {
        m_listener.reset();
        return;
    }
    g_signal_connect(m_listener->service, "incoming", G_CALLBACK(OnIncoming), &m_listener->showFirst);
    g_socket_service_start(m_listener->service);
}

SingleInstance::~SingleInstance()
{
    if (m_listener) {
        const fs::path socket = m_listener->socket;
        m_listener.reset();
        ::unlink(socket.c_str());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}
