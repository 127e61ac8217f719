#pragma once

#include <string>
#include <vector>

// What /proc tells of the processes a test started, by their ids.

// The process and every one started under it, however deep, parents first.
std::vector<int> ProcessTree(int root);

// The first word of its command line ("/usr/bin/bwrap"); empty once it is gone.
std::string CommandOf(int pid);

int ParentOf(int pid);

// Whether it has a file of this name mapped: a library it loaded.
bool Maps(int pid, const std::string& fileName);

// The engine's page processes under the root that loaded the program's request hook.
std::vector<int> PageProcessesUnder(int root);
