#include "locale/LocalForms.h"

#include <wx/translation.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <langinfo.h>

namespace {

// The plain locale, in which the program keeps its own forms.
bool PlainLocale(int category)
{
    const char* name = std::setlocale(category, nullptr);
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
           std::strncmp(name, "C.", 2) == 0;
}

// Whether the locale's time of day is written on a 12-hour clock.
bool TwelveHours()
{
    if (PlainLocale(LC_TIME))
        return false;
    const wxString format = wxString::FromUTF8(nl_langinfo(T_FMT));
    const wxString ampm = wxString::FromUTF8(nl_langinfo(AM_STR));
    return !ampm.empty() && (format.Contains("%I") || format.Contains("%l") || format.Contains("%r"));
}

wxString Formatted(const char* format, const std::tm& when)
{
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &when);
    return wxString::FromUTF8(text, length);
}

} // namespace

wxString TextLanguage()
{
    wxTranslations* translations = wxTranslations::Get();
    if (!translations)
        return "en";
    const wxString language = translations->GetBestTranslation("tovia-skyquill", "en");
    return language.empty() ? wxString("en") : language.BeforeFirst('_').BeforeFirst('@');
}

wxString ChooseLanguage(const wxString& languageList, const wxString& messagesLocale,
                        const wxArrayString& available)
{
    const wxString locale = messagesLocale.BeforeFirst('.').BeforeFirst('@');
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return wxString();
    wxArrayString wanted = wxSplit(languageList, ':', '\0');
    wanted.Add(messagesLocale);
    for (const wxString& entry : wanted) {
        const wxString language = entry.BeforeFirst('.').BeforeFirst('@');
        if (language.empty())
            continue;
        if (language == "en" || language.StartsWith("en_") || language == "C")
            return wxString();
        for (const wxString& candidate : {language, language.BeforeFirst('_')})
            if (available.Index(candidate) != wxNOT_FOUND)
                return candidate;
    }
    return wxString();
}

wxString LocalClock(int minuteOfDay)
{
    if (!TwelveHours())
        return wxString::Format("%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    std::tm when{};
    when.tm_hour = minuteOfDay / 60;
    when.tm_min = minuteOfDay % 60;
    // "%l" pads the hour with a space.
    return Formatted("%l:%M %p", when).Trim(false);
}

wxString LocalClockAt(std::int64_t secondsSince1970)
{
    const std::time_t at = std::time_t(secondsSince1970);
    std::tm local{};
    localtime_r(&at, &local);
    return LocalClock(local.tm_hour * 60 + local.tm_min);
}

int FirstWeekday()
{
    if (PlainLocale(LC_TIME))
        return 0;
    // glibc: the week's first day as a day since the reference date's
    // weekday (1 is that day itself), and that date as YYYYMMDD.
    const int first = *nl_langinfo(_NL_TIME_FIRST_WEEKDAY);
    const unsigned reference = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo(_NL_TIME_WEEK_1STDAY)));
    std::tm date{};
    date.tm_year = int(reference / 10000) - 1900;
    date.tm_mon = int(reference / 100 % 100) - 1;
    date.tm_mday = int(reference % 100);
    date.tm_hour = 12;
    if (std::mktime(&date) == std::time_t(-1) || first < 1 || first > 7)
        return 0;
    const int referenceWeekday = (date.tm_wday + 6) % 7;  // 0 is Monday
    return (referenceWeekday + first - 1) % 7;
}

wxString ShortWeekdayName(int weekday)
{
    static const char* const kPlain[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    if (weekday < 0 || weekday > 6)
        return wxString();
    if (PlainLocale(LC_TIME))
        return kPlain[weekday];
    std::tm day{};
    day.tm_wday = (weekday + 1) % 7;
    return Formatted("%a", day);
}

wxString LocalNumber(long long number)
{
    wxString digits = wxString::Format("%lld", number < 0 ? -number : number);
    const std::lconv* conventions = std::localeconv();
    const wxString separator = conventions ? wxString::FromUTF8(conventions->thousands_sep) : wxString();
    const char* grouping = conventions ? conventions->grouping : "";
    if (!PlainLocale(LC_NUMERIC) && !separator.empty() && grouping && *grouping > 0 && *grouping != CHAR_MAX) {
        // Groups from the right; the last size given repeats.
        wxString grouped;
        size_t end = digits.length();
        int size = *grouping;
        while (end > size_t(size)) {
            grouped = separator + digits.Mid(end - size_t(size), size_t(size)) + grouped;
            end -= size_t(size);
            if (grouping[1] > 0 && grouping[1] != CHAR_MAX)
                size = *++grouping;
        }
        digits = digits.Left(end) + grouped;
    }
    return number < 0 ? "-" + digits : digits;
}
