#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

// How the user's locale writes times, days and numbers, for what the program
// shows (the pages, Activity, Time Limits). They read the process's locale as
// the program set it from the environment; under the plain "C" locale they
// keep the program's own forms: the 24-hour clock, Monday first, no grouping.

// The language of the program's texts as a page's lang attribute: "fr", or
// "en" while no translation is in use.
wxString TextLanguage();

// The language of the program's texts, as gettext chooses it: the first of
// LANGUAGE's list ("de:fr") that has a catalog, else the locale of messages
// ("fr_FR.UTF-8", from LC_ALL, LC_MESSAGES or LANG); "fr_CA" falls back to
// "fr". Empty for English: asked for, or nothing else has a catalog; under
// the plain "C" locale LANGUAGE is not read, as gettext does not read it.
wxString ChooseLanguage(const wxString& languageList, const wxString& messagesLocale,
                        const wxArrayString& available);

// A minute of the day on the local clock: "19:30", or "7:30 PM" where the
// locale keeps a 12-hour clock.
wxString LocalClock(int minuteOfDay);
wxString LocalClockAt(std::int64_t secondsSince1970);

// The locale's first day of the week, 0 for Monday to 6 for Sunday.
int FirstWeekday();

// The locale's short name of a weekday, 0 for Monday: "Mon", "lun.", "Mo".
wxString ShortWeekdayName(int weekday);

// A whole number with the locale's grouping: "1440", "1 440", "1.440".
wxString LocalNumber(long long number);
