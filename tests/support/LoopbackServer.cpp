#include "support/LoopbackServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LoopbackServer::LoopbackServer(const char* loopbackAddress, int port) : m_address(loopbackAddress)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Only the loopback range: tests never reach past this machine.
    if (::inet_pton(AF_INET, loopbackAddress, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127)
        throw std::runtime_error("not a loopback address");
    address.sin_port = htons(static_cast<uint16_t>(port));
    const int reuse = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0)
        throw std::runtime_error("cannot listen on " + m_address);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stop = true;
    m_acceptor.join();
    for (auto& worker : m_workers)
        worker.join();
    ::close(m_listener);
}

void LoopbackServer::Serve(const std::string& path, const std::string& body, const std::string& contentType)
{
    std::lock_guard lock(m_mutex);
    m_pages[path] = {contentType, body};
}

void LoopbackServer::Redirect(const std::string& path, const std::string& location)
{
    std::lock_guard lock(m_mutex);
    m_redirects[path] = location;
}

wxString LoopbackServer::Url(const std::string& path) const
{
    return wxString::Format("http://%s:%d%s", m_address, m_port, wxString::FromUTF8(path));
}

int LoopbackServer::Requests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_requests.find(path);
    return found == m_requests.end() ? 0 : found->second;
}

int LoopbackServer::RequestsStartingWith(const std::string& prefix) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const auto& [path, n] : m_requests)
        if (path.starts_with(prefix))
            count += n;
    return count;
}

std::vector<LoopbackServer::Received> LoopbackServer::ReceivedRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void LoopbackServer::AcceptLoop()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            m_workers.emplace_back([this, client] { Answer(client); });
    }
}

void LoopbackServer::Answer(int client)
{
    // Engines open connections they may never use; give up on a silent one.
    std::string request;
    while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    if (request.find("\r\n\r\n") == std::string::npos) {
        ::close(client);
        return;
    }

    const size_t pathStart = request.find(' ') + 1;
    std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    std::string status = "404 Not Found", type = "text/plain", body = "not found", location;
    Received received{{}, path, {}};
    for (size_t line = request.find("\r\n") + 2; line < request.find("\r\n\r\n") + 2;) {
        const size_t end = request.find("\r\n", line);
        const std::string header = request.substr(line, end - line);
        line = end + 2;
        const size_t colon = header.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = header.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const size_t value = header.find_first_not_of(' ', colon + 1);
        received.headers[name] = value == std::string::npos ? std::string() : header.substr(value);
    }
    received.host = received.headers["host"];
    {
        std::lock_guard lock(m_mutex);
        ++m_requests[path];
        m_received.push_back(received);
        if (const auto page = m_pages.find(path); page != m_pages.end()) {
            status = "200 OK";
            type = page->second.first;
            body = page->second.second;
        } else if (const auto redirect = m_redirects.find(path); redirect != m_redirects.end()) {
            status = "302 Found";
            location = "Location: " + redirect->second + "\r\n";
        }
    }
    const std::string response = "HTTP/1.1 " + status + "\r\n" + location + "Content-Type: " + type +
                                 "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    for (size_t sent = 0; sent < response.size();) {
        const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    ::close(client);
}
