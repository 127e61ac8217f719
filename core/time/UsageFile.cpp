#include "time/UsageFile.h"

#include "common/IniText.h"
#include "common/SafeFile.h"
#include "common/WholeNumber.h"
#include "common/UserFolders.h"

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/translation.h>

#include <algorithm>
#include <ctime>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxUsageBytes = 64 * 1024;

// Files of earlier versions held one day, in this group.
const wxString kOneDayGroup = "Usage";

using Records = std::map<wxString, DayUsage>;  // by day

std::optional<long> DayNumber(const wxString& text)
{
    wxDateTime date;
    if (text.length() != 10 || !date.ParseISODate(text))
        return std::nullopt;
    return long(date.GetJDN());
}

// Reads one day's values from the group; problem names the first that does not hold up.
DayUsage UsageIn(wxFileConfig& config, const wxString& group, wxString& problem)
{
    DayUsage usage;
    const auto value = [&](const wxString& key, long long most, auto& into) {
        wxString text;
        if (!config.Read("/" + group + "/" + key, &text))
            return;
        if (const auto count = WholeNumber(text, most))
            into = std::remove_reference_t<decltype(into)>(*count);
        else if (problem.empty())
            problem = wxString::Format(_("the value of \"%s\" is not valid"), key);
    };
    // Two days' worth at most: the counter never adds more than a day has.
    value("Seconds", 2 * 86400, usage.seconds);
    value("ExtraMinutes", 100 * 1440, usage.extraMinutes);
    value("BedtimeGrace", 200 * 86400, usage.bedtimeGrace);
    long long noLimit = 0;
    value("NoLimit", 1, noLimit);
    usage.noLimit = noLimit == 1;
    return usage;
}

// Every day the file holds. A record without its day is taken as today's:
// damage must not give time back.
Records RecordsIn(wxFileConfig& config, const wxString& today, wxString& problem)
{
    Records records;
    wxString group;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(group, cookie); more; more = config.GetNextGroup(group, cookie)) {
        DayUsage usage = UsageIn(config, group, problem);
        if (group == kOneDayGroup) {
            if (!config.Read("/" + group + "/Day", &usage.day) || !DayNumber(usage.day)) {
                if (problem.empty())
                    problem = _("it names no day");
                usage.day = today;
            }
        } else if (DayNumber(group)) {
            usage.day = group;
        } else {
            if (problem.empty())
                problem = wxString::Format(_("\"%s\" is not a day"), group);
            continue;
        }
        records[usage.day] = records.count(usage.day) ? MergeUsage(records[usage.day], usage) : usage;
    }
    return records;
}

std::string TextOf(const Records& records)
{
    auto config = EmptyIni();
    for (const auto& [day, usage] : records) {
        config->SetPath("/" + day);
        config->Write("Seconds", wxString::Format("%lld", static_cast<long long>(usage.seconds)));
        config->Write("ExtraMinutes", wxString::Format("%d", usage.extraMinutes));
        config->Write("BedtimeGrace", wxString::Format("%lld", static_cast<long long>(usage.bedtimeGrace)));
        config->Write("NoLimit", usage.noLimit ? "1" : "0");
    }
    config->SetPath("/");
    return SerialiseIni(*config);
}

// Drops the days farthest from the one saved, so that a few days seen under a
// wrong clock cannot push out the days around the real one.
void KeepNearest(Records& records, const wxString& around)
{
    const long centre = DayNumber(around).value_or(0);
    while (records.size() > UsageFile::DaysKept) {
        auto farthest = records.begin();
        for (auto it = records.begin(); it != records.end(); ++it)
            if (std::labs(*DayNumber(it->first) - centre) > std::labs(*DayNumber(farthest->first) - centre))
                farthest = it;
        records.erase(farthest);
    }
}

} // namespace

DayUsage MergeUsage(const DayUsage& a, const DayUsage& b)
{
    DayUsage merged = a;
    merged.seconds = std::max(a.seconds, b.seconds);
    merged.extraMinutes = std::max(a.extraMinutes, b.extraMinutes);
    merged.bedtimeGrace = std::max(a.bedtimeGrace, b.bedtimeGrace);
    merged.noLimit = a.noLimit || b.noLimit;
    return merged;
}

UsageFile::UsageFile(fs::path file, Reporter report) : m_file(std::move(file)), m_report(std::move(report))
{
    if (!m_report)
        m_report = [](const wxString&) {};
}

fs::path UsageFile::ForCurrentUser()
{
    return ProgramPath(UserConfigHome(), "usage.ini");
}

std::optional<DayUsage> UsageFile::Load(const wxString& today)
{
    const fs::path target = FollowLinks(m_file);
    // Under the lock no other copy is writing: what a killed one left can go.
    // Without it (a folder that is missing or read-only) the file is only read.
    FileLock lock(target.string() + ".lock");
    if (!lock.Error())
        RemoveStaleTemporaries(target);
    const FileBytes file = ReadRegularFile(m_file, kMaxUsageBytes);
    if (file.outcome == FileBytes::Outcome::Missing)
        return DayUsage{today};
    if (file.outcome == FileBytes::Outcome::Failed) {
        m_problem = wxString::Format(_("The time-use file \"%s\" cannot be read (%s)."), PathText(m_file), file.problem);
        return std::nullopt;
    }

    ParsedIni parsed = ParseIni(file.bytes);
    wxString problem = parsed.problem;
    const Records records = RecordsIn(*parsed.config, today, problem);
    if (!problem.empty()) {
        fs::path kept;
        if (const int error = SetAsideDamaged(target, file.bytes, TextOf(records), kept))
            m_report(wxString::Format(_("The time-use file \"%s\" is damaged (%s) and cannot be replaced (%s); "
                                      "the time that could still be read is in use."),
                                      PathText(m_file), problem, ErrorText(error)));
        else
            m_report(wxString::Format(_("The time-use file \"%s\" was damaged (%s). It has been kept as \"%s\", and "
                                      "the time that could still be read is in use."),
                                      PathText(m_file), problem, PathText(kept)));
    }

    const auto found = records.find(today);
    DayUsage usage = found != records.end() ? found->second : DayUsage{today};
    for (auto later = records.upper_bound(today); later != records.end(); ++later)
        usage.seconds = std::max(usage.seconds, later->second.seconds);
    return usage;
}

std::optional<std::vector<DayUsage>> UsageFile::Days()
{
    const FileBytes file = ReadRegularFile(m_file, kMaxUsageBytes);
    if (file.outcome == FileBytes::Outcome::Missing)
        return std::vector<DayUsage>();
    if (file.outcome == FileBytes::Outcome::Failed) {
        m_problem = wxString::Format("The time-use file \"%s\" cannot be read (%s).", PathText(m_file), file.problem);
        return std::nullopt;
    }
    wxString ignored;
    // A record that names no day is taken as today's, as at start-up.
    const Records records = RecordsIn(*ParseIni(file.bytes).config, LocalTimeAt(std::time(nullptr)).day, ignored);
    std::vector<DayUsage> days;
    for (const auto& [day, usage] : records)
        days.push_back(usage);
    return days;
}

std::optional<DayUsage> UsageFile::Save(const DayUsage& usage)
{
    const fs::path target = FollowLinks(m_file);
    int error = CreatePrivateFolder(m_file.parent_path());
    std::optional<DayUsage> merged;
    if (!error) {
        FileLock lock(target.string() + ".lock");
        error = lock.Error();
        if (!error) {
            // Damage is dealt with at start-up; here what can be read is kept.
            Records records;
            const FileBytes file = ReadRegularFile(target, kMaxUsageBytes);
            if (file.outcome == FileBytes::Outcome::Read) {
                wxString ignored;
                records = RecordsIn(*ParseIni(file.bytes).config, usage.day, ignored);
            }
            const auto found = records.find(usage.day);
            merged = found != records.end() ? MergeUsage(found->second, usage) : usage;
            records[usage.day] = *merged;
            KeepNearest(records, usage.day);
            error = ReplaceFileAtomically(target, TextOf(records), 0600);
        }
    }
    if (error) {
        m_problem = wxString::Format(_("Today's time could not be saved to \"%s\" (%s)."), PathText(m_file),
                                     ErrorText(error));
        return std::nullopt;
    }
    m_problem.clear();
    return merged;
}
