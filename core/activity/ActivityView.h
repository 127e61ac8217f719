#pragma once

#include "activity/ActivityStore.h"

#include <wx/string.h>

#include <vector>

// What the parent's activity view shows, as plain functions of the store's
// records and the day: the chart, the names of days, and how long records stay.

// "KeepActivityDays": how many days of activity are kept, today included.
// Missing, or not a whole number from 0 to 3650: DefaultActivityDays.
inline constexpr int DefaultActivityDays = 30;
inline constexpr int MaxActivityDays = 3650;
int ActivityDaysKept(const wxString& text);

// The day n days before a "YYYY-MM-DD" day.
wxString DaysBefore(const wxString& day, int n);

// The first day still kept when days are kept, today counting as one; empty
// when nothing is kept (days is 0).
wxString FirstDayKept(const wxString& today, int days);

// One bar of the chart: a day and its minutes, rounded to the nearest.
struct ChartBar
{
    wxString day;
    int minutes = 0;

    bool operator==(const ChartBar&) const = default;
};

// A bar for each of the days up to today, oldest first; days without time have none.
std::vector<ChartBar> ChartBars(const std::vector<DayTime>& totals, const wxString& today, int days = 14);

// A day as the view names it: "Today", "Yesterday", "Fri 11 Dec".
wxString DayName(const wxString& day, const wxString& today);
