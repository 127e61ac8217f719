#pragma once

#include <wx/string.h>

#include <memory>
#include <set>
#include <string>

class wxFileConfig;

// INI text as the program's files hold it, through wxFileConfig: parsed
// without ever showing the parser's complaints to the user, and written
// back as UTF-8.

struct ParsedIni
{
    std::unique_ptr<wxFileConfig> config;  // every value that could be read
    wxString problem;                      // why the text is damaged; empty when it is not
    std::set<wxString> lostKeys;           // keys of lines too damaged to read
};

// Parses the text, keeping every line that can be read: lines that are not
// UTF-8 or hold NUL bytes are dropped, and the parser skips what it cannot
// read. Any of that is a problem.
ParsedIni ParseIni(const std::string& bytes);

// An empty configuration that takes values as they are, with no variables expanded.
std::unique_ptr<wxFileConfig> EmptyIni();

std::string SerialiseIni(wxFileConfig& config);
