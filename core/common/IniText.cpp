#include "common/IniText.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/translation.h>

namespace {

// Collects what wxFileConfig's parser complains about instead of letting it
// reach the user as a pop-up.
class ParseProblems : public wxLog
{
public:
    ParseProblems() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ParseProblems() override { wxLog::SetActiveTarget(m_previous); }

    const wxString& FirstError() const { return m_firstError; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error && m_firstError.empty())
            m_firstError = msg;
    }

private:
    wxLog* m_previous;
    wxString m_firstError;
};

// The key a raw line names, if it names one in plain ASCII.
wxString KeyOfLine(const std::string& line)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return wxString();
    const wxString key = wxString::FromUTF8(line.substr(0, equals)).Trim().Trim(false);
    return key.IsAscii() ? key : wxString();
}

// The values alone: the parser keeps the lines it skipped, to write them back.
std::unique_ptr<wxFileConfig> CleanCopy(wxFileConfig& parsed)
{
    auto copy = EmptyIni();
    wxString group;
    long groupIndex = 0;
    for (bool more = parsed.GetFirstGroup(group, groupIndex); more; more = parsed.GetNextGroup(group, groupIndex)) {
        const wxString groupPath = "/" + group;
        parsed.SetPath(groupPath);
        wxString entry;
        long entryIndex = 0;
        for (bool any = parsed.GetFirstEntry(entry, entryIndex); any; any = parsed.GetNextEntry(entry, entryIndex))
            copy->Write(groupPath + "/" + entry, parsed.Read(entry, wxString()));
        parsed.SetPath("/");
    }
    return copy;
}

} // namespace

std::unique_ptr<wxFileConfig> EmptyIni()
{
    auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(), 0);
    config->SetExpandEnvVars(false);
    return config;
}

ParsedIni ParseIni(const std::string& raw)
{
    ParsedIni parsed;
    std::string bytes = raw;
    // Editors on other systems like to start the file with a byte order mark.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);

    wxString text;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const wxString decoded = wxString::FromUTF8(line.data(), line.size());
        if (line.find('\0') != std::string::npos || (decoded.empty() && !line.empty())) {
            parsed.problem = _("it is not UTF-8 text");
            parsed.lostKeys.insert(KeyOfLine(line));
            continue;
        }
        text += decoded + "\n";
    }

    ParseProblems problems;
    wxStringInputStream stream(text);
    parsed.config = std::make_unique<wxFileConfig>(stream, wxConvUTF8);
    parsed.config->SetExpandEnvVars(false);
    if (parsed.problem.empty())
        parsed.problem = problems.FirstError();
    if (!parsed.problem.empty())
        parsed.config = CleanCopy(*parsed.config);
    return parsed;
}

std::string SerialiseIni(wxFileConfig& config)
{
    wxStringOutputStream text;
    config.Save(text, wxConvUTF8);
    const wxScopedCharBuffer utf8 = text.GetString().utf8_str();
    return std::string(utf8.data(), utf8.length());
}
