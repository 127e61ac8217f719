#pragma once

#include <string>
#include <vector>

// Names pointed at 127.0.0.1 in /etc/hosts while it lives, so that the
// engine's network process, which asks the system's resolver, reaches a
// loopback server under a real site's name. Only its own lines are removed
// again; the rest of the file stays as it is now or becomes meanwhile.
// Needs root, as CI has.
class HostsFile
{
public:
    explicit HostsFile(const std::vector<std::string>& names);
    ~HostsFile();
    HostsFile(const HostsFile&) = delete;
    HostsFile& operator=(const HostsFile&) = delete;

    bool Ok() const { return m_ok; }

private:
    std::string m_marker;
    bool m_ok = false;
};
