// The local forms of times, days and numbers, and the program's texts in
// each language, read from the catalogs the build compiled. The locales come
// from the test run (LOCPATH); the plain "C" locale keeps the program's own forms.
#include "activity/ActivityView.h"
#include "locale/LocalForms.h"
#include "time/TimeRules.h"
#include "web/ProgramPages.h"

#include <gtest/gtest.h>

#include <wx/translation.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

namespace {

// The process's locale for one test; the plain one comes back after it.
class InLocale
{
public:
    explicit InLocale(const char* name) : m_set(std::setlocale(LC_ALL, name) != nullptr) {}
    ~InLocale() { std::setlocale(LC_ALL, "C"); }
    bool Set() const { return m_set; }

private:
    bool m_set;
};

struct LocaleCase
{
    const char* locale;
    const char* evening;   // 19:30
    const char* morning;   // 07:05
    int firstWeekday;      // 0 is Monday
    const char* monday;
    const char* number;    // 1440
};

const LocaleCase kLocales[] = {
    {"C", "19:30", "07:05", 0, "Mon", "1440"},
    {"fr_FR.UTF-8", "19:30", "07:05", 0, "lun.", "1\u202F440"},
    {"es_ES.UTF-8", "19:30", "07:05", 0, "lun", "1.440"},
    {"de_DE.UTF-8", "19:30", "07:05", 0, "Mo", "1.440"},
    {"en_US.UTF-8", "7:30 PM", "7:05 AM", 6, "Mon", "1,440"},
};

TEST(LocalForms, FollowTheLocale)
{
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(c.locale);
        const InLocale locale(c.locale);
        ASSERT_TRUE(locale.Set()) << "the test run makes this locale";
        EXPECT_EQ(LocalClock(19 * 60 + 30), wxString::FromUTF8(c.evening));
        EXPECT_EQ(LocalClock(7 * 60 + 5), wxString::FromUTF8(c.morning));
        EXPECT_EQ(FirstWeekday(), c.firstWeekday);
        EXPECT_EQ(ShortWeekdayName(0), wxString::FromUTF8(c.monday));
        EXPECT_EQ(LocalNumber(1440), wxString::FromUTF8(c.number));
        EXPECT_EQ(LocalNumber(-12), "-12");
        EXPECT_EQ(LocalNumber(999), "999");
    }
}

// The program's catalog for one language, as the program loads it.
class InLanguage
{
public:
    explicit InLanguage(const char* language)
    {
        if (wxString(language) == "en")
            return;
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(SKYQUILL_LOCALE_FOLDER);
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(language);
        m_loaded = translations->AddCatalog("tovia-skyquill");
    }
    ~InLanguage() { wxTranslations::Set(nullptr); }
    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = true;
};

struct LanguageCase
{
    const char* language;
    const char* locale;
    const char* tomorrow;      // time is up on Monday; it opens again at the end of bedtime
    const char* wednesday;     // Tuesday is closed
    const char* usedAndLeft;   // 12 minutes used, the last minute left
    const char* timesUpTitle;
    const char* blockedHeading;
    const char* activityDay;   // Monday 14 December, as the Activity window names it
};

const LanguageCase kLanguages[] = {
    {"en", "C", "tomorrow at 07:00", "on Wednesday at 07:00", "Used today: 12 minutes. Left today: 1 minute.",
     "Time&apos;s up", "This site is not on your list.", "Mon 14 Dec"},
    {"fr", "fr_FR.UTF-8", "demain à 07:00", "mercredi à 07:00",
     "Utilisé aujourd'hui : 12 minutes. Reste aujourd'hui : 1 minute.", "Temps écoulé",
     "Ce site n&apos;est pas sur ta liste.", "lun. 14 déc."},
    {"es", "es_ES.UTF-8", "mañana a las 07:00", "el miércoles a las 07:00", "Usado hoy: 12 minutos. Queda hoy: 1 minuto.",
     "Se acabó el tiempo", "Este sitio no está en tu lista.", "lun 14 dic"},
    {"de", "de_DE.UTF-8", "morgen um 07:00", "am Mittwoch um 07:00",
     "Heute verbraucht: 12 Minuten. Heute noch übrig: 1 Minute.", "Die Zeit ist um",
     "Diese Seite ist nicht auf deiner Liste.", "Mo, 14. Dez"},
};

TEST(LocalForms, TheProgramsTextsInEachLanguage)
{
    const LocalTime mondayMorning{"2026-12-14", 0, 10 * 3600};
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.language);
        const InLocale locale(c.locale);
        ASSERT_TRUE(locale.Set());
        const InLanguage language(c.language);
        ASSERT_TRUE(language.Loaded()) << "the build compiles the catalog into " SKYQUILL_LOCALE_FOLDER;
        EXPECT_EQ(TextLanguage(), c.language);

        EXPECT_EQ(WhenOpenAgain(TimeLimits::Parse("30", "19:30-07:00"), Closed::TimeUp, mondayMorning),
                  wxString::FromUTF8(c.tomorrow));
        EXPECT_EQ(WhenOpenAgain(TimeLimits::Parse("30 0 30 30 30 30 30", "19:30-07:00"), Closed::TimeUp, mondayMorning),
                  wxString::FromUTF8(c.wednesday));
        TimeStatus lastMinute;
        lastMinute.secondsLeft = 60;
        EXPECT_EQ(TimeTodayText(12 * 60, lastMinute), wxString::FromUTF8(c.usedAndLeft));
        EXPECT_EQ(DayName("2026-12-14", "2026-12-20"), wxString::FromUTF8(c.activityDay));

        // The child's pages: in the language, named so, with real buttons.
        const wxString timesUp = ProgramPageHtml(TimeClosedPageUri(false, "x"));
        EXPECT_NE(timesUp.Find("<html lang='" + wxString(c.language) + "'>"), wxNOT_FOUND);
        EXPECT_NE(timesUp.Find("<title>" + wxString::FromUTF8(c.timesUpTitle) + "</title>"), wxNOT_FOUND) << timesUp;
        EXPECT_NE(timesUp.Find("<button class='big' id='ask'"), wxNOT_FOUND);
        const wxString blocked = ProgramPageHtml(BlockedPageUri("http://example.org/"));
        EXPECT_NE(blocked.Find("<h1>" + wxString::FromUTF8(c.blockedHeading) + "</h1>"), wxNOT_FOUND) << blocked;
        EXPECT_NE(blocked.Find("<b>example.org</b>"), wxNOT_FOUND);
    }
}

TEST(LocalForms, TheLanguageIsChosenAsGettextChoosesIt)
{
    const wxArrayString available = wxSplit("de es fr", ' ');
    struct Case
    {
        const char* language;  // LANGUAGE
        const char* messages;  // the locale of messages
        const char* chosen;
    };
    const Case cases[] = {
        {"", "fr_FR.UTF-8", "fr"},
        {"", "fr_CA.UTF-8", "fr"},
        {"", "es_ES.UTF-8@euro", "es"},
        {"de:fr", "fr_FR.UTF-8", "de"},
        {"it:es", "fr_FR.UTF-8", "es"},           // no Italian: the next in the list
        {"it", "fr_FR.UTF-8", "fr"},              // nothing in the list: the locale
        {"en:fr", "fr_FR.UTF-8", ""},             // English asked for first
        {"de", "C", ""},                          // the plain locale: LANGUAGE is not read
        {"de", "C.UTF-8", ""},
        {"", "it_IT.UTF-8", ""},                  // no catalog: English
        {"", "en_US.UTF-8", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLanguage(c.language, c.messages, available), c.chosen)
            << "LANGUAGE=" << c.language << " locale " << c.messages;
}

TEST(LocalForms, AButtonsCommandIsReadWithoutTheFormsQuery)
{
    EXPECT_EQ(ProgramCommandOf("skyquill://command/ask?"), "ask");
    EXPECT_EQ(ProgramCommandOf("skyquill://command/start"), "start");
    EXPECT_EQ(ProgramCommandOf("https://example.org/command/ask?"), "");
}

// Text against its background on the program's pages: at least 4.5 to 1.
double Luminance(unsigned rgb)
{
    const auto channel = [](unsigned value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 255) + 0.7152 * channel(rgb >> 8 & 255) + 0.0722 * channel(rgb & 255);
}

TEST(LocalForms, PageTextIsReadableAgainstItsBackground)
{
    struct Pair
    {
        const char* text;
        const char* background;
    };
    // Body text and headings on the pale blue page, a button's label on its
    // blue, the help page's small print on white.
    const Pair pairs[] = {{"223", "eaf5ff"}, {"1f6fc2", "eaf5ff"}, {"fff", "1f6fc2"}, {"556", "fff"}, {"1f6fc2", "fff"}};
    const wxString page = ProgramPageHtml(TimeClosedPageUri(true, "x"));
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.text + std::string(" on ") + pair.background);
        const auto rgb = [](std::string hex) {
            if (hex.size() == 3)
                hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
            return unsigned(std::stoul(hex, nullptr, 16));
        };
        const double lighter = std::max(Luminance(rgb(pair.text)), Luminance(rgb(pair.background)));
        const double darker = std::min(Luminance(rgb(pair.text)), Luminance(rgb(pair.background)));
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5);
    }
    EXPECT_NE(page.Find("color: #223"), wxNOT_FOUND) << "the colours above are the page's";
    EXPECT_NE(page.Find("background: #1f6fc2; color: #fff"), wxNOT_FOUND);
}

} // namespace
