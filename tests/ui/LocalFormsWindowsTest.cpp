// The windows in the user's locale: the week as the locale begins it, and
// the desktop's large text. The locales come from the test run (LOCPATH).
#include "support/UiTesting.h"

#include "Program.h"
#include "browser/WebBrowser.h"
#include "browser/frmBrowser.h"
#include "layout/Twips.h"
#include "settings/Settings.h"
#include "timelimits/frmTimeLimits.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <gtk/gtk.h>

#include <clocale>

namespace {

class LocalFormsWindowsTest : public UiTest
{
protected:
    ~LocalFormsWindowsTest() override { std::setlocale(LC_ALL, "C"); }

    // The Time Limits window's weekday labels, left to right, and where Monday's and Sunday's fields stand.
    struct Week
    {
        std::vector<wxString> labels;
        int mondayX = 0;
        int sundayX = 0;
    };
    Week WeekIn(const char* locale)
    {
        EXPECT_NE(std::setlocale(LC_ALL, locale), nullptr) << "the test run makes " << locale;
        auto* window = new frmTimeLimits(
            Settings::ForCurrentUser(), [] {}, [] { return frmTimeLimits::Today{}; }, [](MoreTime) {});
        Week week;
        const auto* monday = window->FindWindow("txtDay0");
        const auto* sunday = window->FindWindow("txtDay6");
        week.mondayX = monday->GetPosition().x;
        week.sundayX = sunday->GetPosition().x;
        // The labels stand in the row above the fields, one over each.
        for (wxWindow* child : monday->GetParent()->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child);
                label && label->GetPosition().y < monday->GetPosition().y &&
                label->GetPosition().y > monday->GetPosition().y - 3 * monday->GetSize().y)
                week.labels.push_back(label->GetLabel());
        window->Destroy();
        return week;
    }
};

TEST_F(LocalFormsWindowsTest, TimeLimitsShowsTheWeekAsTheLocaleBeginsIt)
{
    const Week plain = WeekIn("C");
    EXPECT_EQ(plain.labels, (std::vector<wxString>{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
    EXPECT_LT(plain.mondayX, plain.sundayX);

    const Week german = WeekIn("de_DE.UTF-8");
    EXPECT_EQ(german.labels, (std::vector<wxString>{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));

    const Week american = WeekIn("en_US.UTF-8");
    EXPECT_EQ(american.labels, (std::vector<wxString>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_LT(american.sundayX, american.mondayX) << "Sunday's field stands under its name";
}

TEST_F(LocalFormsWindowsTest, LargeTextMakesTheLayoutsAndThePagesLarger)
{
    EXPECT_EQ(DesktopTextScale(), 1.0);
    const int inch = TwipsToPixels(nullptr, 1440);
    // The desktop's large text, as the settings daemon hands it to GTK: 1.5 times 96 dots an inch.
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 144 * 1024, nullptr);
    Pump(100);
    EXPECT_DOUBLE_EQ(DesktopTextScale(), 1.5);
    EXPECT_EQ(TwipsToPixels(nullptr, 1440), inch * 3 / 2);
    EXPECT_FLOAT_EQ(TheProgram().Browser().Browser().Control()->GetZoomFactor(), 1.5f);
    g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 96 * 1024, nullptr);
}

} // namespace
