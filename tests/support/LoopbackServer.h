#pragma once

#include <wx/string.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server on a loopback address (127.0.0.1 unless another of
// 127.0.0.0/8 is given; never any other address) serving fixed pages to the
// browser under test. Each connection gets one response and is closed.
class LoopbackServer
{
public:
    // port 0: any free one.
    explicit LoopbackServer(const char* address = "127.0.0.1", int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Serve(const std::string& path, const std::string& body,
               const std::string& contentType = "text/html; charset=utf-8");

    // Answers the path with a redirect to the address.
    void Redirect(const std::string& path, const std::string& location);

    // "http://ADDRESS:PORT" followed by the path.
    wxString Url(const std::string& path) const;

    int Requests(const std::string& path) const;

    // Requests whose path (with its query) starts so.
    int RequestsStartingWith(const std::string& prefix) const;

    // Every request as it arrived, oldest first: its Host header, its path
    // with the query, and its headers by lower-case name.
    struct Received
    {
        std::string host;
        std::string path;
        std::map<std::string, std::string> headers;
    };
    std::vector<Received> ReceivedRequests() const;

private:
    void AcceptLoop();
    void Answer(int client);

    std::string m_address;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<std::string, std::string>> m_pages;
    std::map<std::string, std::string> m_redirects;
    std::map<std::string, int> m_requests;
    std::vector<Received> m_received;
    std::vector<std::thread> m_workers;
    std::thread m_acceptor;
};
