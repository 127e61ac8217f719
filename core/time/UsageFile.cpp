#include "time/UsageFile.h"

#include "info/ApplicationInfo.h"
#include "settings/IniText.h"
#include "settings/SafeFile.h"
#include "settings/UserFolders.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxUsageBytes = 64 * 1024;

const wxString kDay = "/Usage/Day";
const wxString kSeconds = "/Usage/Seconds";
const wxString kExtraMinutes = "/Usage/ExtraMinutes";
const wxString kBedtimeGrace = "/Usage/BedtimeGrace";
const wxString kNoLimit = "/Usage/NoLimit";

bool IsDay(const wxString& text)
{
    wxDateTime date;
    return text.length() == 10 && date.ParseISODate(text);
}

// Reads the values that hold up; problem names the first that does not.
DayUsage UsageIn(wxFileConfig& config, wxString& problem)
{
    DayUsage usage;
    const auto value = [&](const wxString& key, long long most, auto& into) {
        wxString text;
        if (!config.Read(key, &text))
            return;
        if (const auto count = WholeNumber(text, most))
            into = std::remove_reference_t<decltype(into)>(*count);
        else if (problem.empty())
            problem = "the value of \"" + key.AfterLast('/') + "\" is not valid";
    };
    wxString day;
    if (config.Read(kDay, &day) && IsDay(day))
        usage.day = day;
    else if (problem.empty())
        problem = "it names no day";
    // Two days' worth at most: the counter never adds more than a day has.
    value(kSeconds, 2 * 86400, usage.seconds);
    value(kExtraMinutes, 100 * 1440, usage.extraMinutes);
    value(kBedtimeGrace, 200 * 86400, usage.bedtimeGrace);
    long long noLimit = 0;
    value(kNoLimit, 1, noLimit);
    usage.noLimit = noLimit == 1;
    return usage;
}

std::string TextOf(const DayUsage& usage)
{
    auto config = EmptyIni();
    config->Write(kDay, usage.day);
    config->Write(kSeconds, wxString::Format("%lld", static_cast<long long>(usage.seconds)));
    config->Write(kExtraMinutes, wxString::Format("%d", usage.extraMinutes));
    config->Write(kBedtimeGrace, wxString::Format("%lld", static_cast<long long>(usage.bedtimeGrace)));
    config->Write(kNoLimit, usage.noLimit ? "1" : "0");
    return SerialiseIni(*config);
}

} // namespace

UsageFile::UsageFile(fs::path file, Reporter report) : m_file(std::move(file)), m_report(std::move(report)) {}

fs::path UsageFile::ForCurrentUser()
{
    return UserConfigHome() / std::string(ApplicationInfo::AppTitle.utf8_str()) / "usage.ini";
}

DayUsage UsageFile::Load(const wxString& today)
{
    // Only this program writes the file, and it is starting.
    RemoveStaleTemporaries(FollowLinks(m_file));
    const FileBytes file = ReadRegularFile(m_file, kMaxUsageBytes);
    if (file.outcome == FileBytes::Outcome::Missing)
        return DayUsage{today};
    if (file.outcome == FileBytes::Outcome::Failed) {
        m_report(wxString::Format("The time-use file \"%s\" cannot be read (%s). Today's time is counted from now.",
                                  PathText(m_file), file.problem));
        return DayUsage{today};
    }

    ParsedIni parsed = ParseIni(file.bytes);
    wxString problem = parsed.problem;
    DayUsage usage = UsageIn(*parsed.config, problem);
    // Without its day the count is taken as today's: damage must not give time back.
    if (usage.day.empty())
        usage.day = today;
    if (!problem.empty()) {
        fs::path kept;
        if (const int error = SetAsideDamaged(FollowLinks(m_file), file.bytes, TextOf(usage), kept))
            m_report(wxString::Format("The time-use file \"%s\" is damaged (%s) and cannot be replaced (%s); "
                                      "the time that could still be read is in use.",
                                      PathText(m_file), problem, ErrorText(error)));
        else
            m_report(wxString::Format("The time-use file \"%s\" was damaged (%s). It has been kept as \"%s\", and "
                                      "the time that could still be read is in use.",
                                      PathText(m_file), problem, PathText(kept)));
    }
    return usage.day < today ? DayUsage{today} : usage;
}

bool UsageFile::Save(const DayUsage& usage)
{
    int error = CreatePrivateFolder(m_file.parent_path());
    if (!error)
        error = ReplaceFileAtomically(FollowLinks(m_file), TextOf(usage), 0600);
    if (error && !m_saveFailed)
        m_report(wxString::Format("Today's time could not be saved to \"%s\" (%s). It is still counted while the "
                                  "program runs.",
                                  PathText(m_file), ErrorText(error)));
    m_saveFailed = error != 0;
    return error == 0;
}
