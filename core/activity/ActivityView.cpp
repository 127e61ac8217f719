#include "activity/ActivityView.h"

#include "common/WholeNumber.h"
#include <wx/datetime.h>
#include <wx/translation.h>

#include <algorithm>

namespace {

// Noon of the day: no change of summer time moves it to another day.
wxDateTime NoonOf(const wxString& day)
{
    wxDateTime date;
    if (!date.ParseISODate(day))
        return wxDateTime();
    return date.SetHour(12);
}

} // namespace

int ActivityDaysKept(const wxString& text)
{
    wxString trimmed = text;
    trimmed.Trim().Trim(false);
    const auto days = WholeNumber(trimmed, MaxActivityDays);
    return days ? int(*days) : DefaultActivityDays;
}

wxString DaysBefore(const wxString& day, int n)
{
    const wxDateTime noon = NoonOf(day);
    return noon.IsValid() ? (noon - wxDateSpan::Days(n)).FormatISODate() : wxString();
}

wxString FirstDayKept(const wxString& today, int days)
{
    return days <= 0 ? wxString() : DaysBefore(today, days - 1);
}

std::vector<ChartBar> ChartBars(const std::vector<DayTime>& totals, const wxString& today, int days)
{
    std::vector<ChartBar> bars;
    for (int back = days - 1; back >= 0; --back) {
        ChartBar bar{DaysBefore(today, back)};
        const auto found = std::find_if(totals.begin(), totals.end(), [&](const DayTime& t) { return t.day == bar.day; });
        if (found != totals.end())
            bar.minutes = int((found->seconds + 30) / 60);
        bars.push_back(bar);
    }
    return bars;
}

wxString DayName(const wxString& day, const wxString& today)
{
    if (day == today)
        return _("Today");
    if (day == DaysBefore(today, 1))
        return _("Yesterday");
    const wxDateTime noon = NoonOf(day);
    // TRANSLATORS: a day as strftime writes it: the weekday, the day of the month, the month ("Fri 11 Dec").
    return noon.IsValid() ? noon.Format(_("%a %d %b")) : day;
}
