#include "support/Processes.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>

int ParentOf(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    std::istringstream rest(text.substr(end + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    return parent;
}

std::vector<int> ProcessTree(int root)
{
    std::vector<int> all;
    DIR* proc = ::opendir("/proc");
    while (const dirent* entry = proc ? ::readdir(proc) : nullptr)
        if (const int pid = std::atoi(entry->d_name); pid > 0)
            all.push_back(pid);
    if (proc)
        ::closedir(proc);

    std::vector<int> tree;
    if (root > 0)
        tree.push_back(root);
    for (size_t n = 0; n < tree.size(); ++n)
        for (const int pid : all)
            if (ParentOf(pid) == tree[n])
                tree.push_back(pid);
    return tree;
}

std::string CommandOf(int pid)
{
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    return first;
}

bool Maps(int pid, const std::string& fileName)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with("/" + fileName))
            return true;
    return false;
}

std::vector<int> PageProcessesUnder(int root)
{
    std::vector<int> pages;
    for (const int pid : ProcessTree(root))
        if (CommandOf(pid).ends_with("/WebKitWebProcess") && Maps(pid, "tovia-skyquill-request-hook.so"))
            pages.push_back(pid);
    return pages;
}
