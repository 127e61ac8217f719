#include "support/HostsFile.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char* const kHosts = "/etc/hosts";

std::string ReadHosts()
{
    std::ifstream in(kHosts);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written in place: the file may be a mount of its own, which a rename would not replace.
bool WriteHosts(const std::string& text)
{
    std::ofstream out(kHosts, std::ios::trunc);
    out << text;
    return bool(out.flush());
}

} // namespace

HostsFile::HostsFile(const std::vector<std::string>& names)
    : m_marker("# tovia-skyquill test " + std::to_string(::getpid()))
{
    if (::geteuid() != 0)
        return;
    std::string line = "127.0.0.1";
    for (const std::string& name : names)
        line += " " + name;
    std::string text = ReadHosts();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    m_ok = WriteHosts(text + m_marker + "\n" + line + " " + m_marker + "\n");
}

HostsFile::~HostsFile()
{
    if (!m_ok)
        return;
    std::istringstream lines(ReadHosts());
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find(m_marker) == std::string::npos)
            kept += line + "\n";
    WriteHosts(kept);
}
