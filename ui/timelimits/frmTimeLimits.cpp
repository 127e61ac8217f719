#include "timelimits/frmTimeLimits.h"

#include "access/Accessible.h"
#include "dialogs/Dialogs.h"
#include "locale/LocalForms.h"
#include "settings/Settings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

namespace {

// The widest line of today's use before it wraps.
constexpr int kTodayWrapDip = 520;


wxString Trimmed(const wxTextCtrl* text)
{
    wxString value = text->GetValue();
    return value.Trim().Trim(false);
}

wxArrayString Words(const wxString& text)
{
    return wxStringTokenize(text, " \t", wxTOKEN_STRTOK);
}

} // namespace

frmTimeLimits::frmTimeLimits(const Settings& settings, std::function<void()> loadSettings,
                             std::function<Today()> today, std::function<void(MoreTime)> give)
    : wxFrame(nullptr, wxID_ANY, _("Time Limits")),
      m_settings(settings),
      m_loadSettings(std::move(loadSettings)),
      m_today(std::move(today)),
      m_give(std::move(give))
{
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(8);
    const wxSize minutesSize = FromDIP(wxSize(56, -1));

    column->Add(new wxStaticText(panel, wxID_ANY, _("Minutes a day:")), 0, wxLEFT | wxRIGHT | wxTOP, gap);
    optNoLimit = new wxRadioButton(panel, wxID_ANY, _("&No daily limit"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    column->Add(optNoLimit, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    auto* everyDayRow = new wxBoxSizer(wxHORIZONTAL);
    optEveryDay = new wxRadioButton(panel, wxID_ANY, _("The same e&very day:"));
    txtEveryDay = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, minutesSize);
    everyDayRow->Add(optEveryDay, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    everyDayRow->Add(txtEveryDay, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap / 2);
    NameForScreenReaders(txtEveryDay, _("Minutes every day"));
    everyDayRow->Add(new wxStaticText(panel, wxID_ANY, _("minutes")), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(everyDayRow, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    optEachDay = new wxRadioButton(panel, wxID_ANY, _("&Each day of the week, in minutes:"));
    column->Add(optEachDay, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    auto* days = new wxFlexGridSizer(2, 7, gap / 2, gap);
    // The week as the locale begins it; the fields keep the saved order, Monday first.
    const int firstDay = FirstWeekday();
    for (int n = 0; n < 7; ++n)
        days->Add(new wxStaticText(panel, wxID_ANY, ShortWeekdayName((firstDay + n) % 7)), 0, wxALIGN_CENTER_HORIZONTAL);
    for (int n = 0; n < 7; ++n) {
        wxTextCtrl*& day = txtDay[size_t((firstDay + n) % 7)];
        day = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, minutesSize);
        NameForScreenReaders(day, wxDateTime::GetWeekDayName(wxDateTime::WeekDay((firstDay + n + 1) % 7)));
        days->Add(day);
    }
    column->Add(days, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    auto* bedtimeRow = new wxBoxSizer(wxHORIZONTAL);
    chkBedtime = new wxCheckBox(panel, wxID_ANY, _("&Bedtime: closed from"));
    txtBedtimeFrom = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, minutesSize);
    txtBedtimeTo = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, minutesSize);
    bedtimeRow->Add(chkBedtime, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    NameForScreenReaders(txtBedtimeFrom, _("Bedtime from"));
    NameForScreenReaders(txtBedtimeTo, _("Bedtime to"));
    bedtimeRow->Add(txtBedtimeFrom, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    bedtimeRow->Add(new wxStaticText(panel, wxID_ANY, _("to")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    bedtimeRow->Add(txtBedtimeTo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    bedtimeRow->Add(new wxStaticText(panel, wxID_ANY, _("(24-hour clock, 19:30 to 07:00)")), 0,
                    wxALIGN_CENTER_VERTICAL);
    column->Add(bedtimeRow, 0, wxLEFT | wxRIGHT | wxTOP, gap * 2);

    lblProblem = new wxStaticText(panel, wxID_ANY, wxString());
    lblProblem->SetForegroundColour(wxColour(0xB0, 0x20, 0x20));
    column->Add(lblProblem, 0, wxLEFT | wxRIGHT | wxTOP, gap);

    auto* cmdSave = new wxButton(panel, wxID_SAVE, _("&Save"));
    cmdSave->SetDefault();  // Enter in a field saves
    column->Add(cmdSave, 0, wxALL, gap);

    lblToday = new wxStaticText(panel, wxID_ANY, wxString());
    lblToday->SetFont(lblToday->GetFont().Bold());
    column->Add(lblToday, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    column->Add(new wxStaticText(panel, wxID_ANY, _("Give more time today:")), 0, wxLEFT | wxRIGHT | wxTOP, gap);
    auto* giveRow = new wxBoxSizer(wxHORIZONTAL);
    const wxArrayString moreTexts = MoreTimeTexts();
    for (size_t n = 0; n < moreTexts.size(); ++n) {
        auto* button = new wxButton(panel, wxID_ANY, moreTexts[n]);
        button->Bind(wxEVT_BUTTON, [this, more = static_cast<MoreTime>(n)](wxCommandEvent&) {
            m_give(more);
            ShowToday();
        });
        if (n < cmdMore.size())
            cmdMore[n] = button;
        giveRow->Add(button, 0, wxRIGHT, gap / 2);
    }
    column->Add(giveRow, 0, wxALL, gap);
    panel->SetSizer(column);

    // Names for the tests, which find the controls as a parent does, by what they are.
    optNoLimit->SetName("optNoLimit");
    optEveryDay->SetName("optEveryDay");
    optEachDay->SetName("optEachDay");
    txtEveryDay->SetName("txtEveryDay");
    for (size_t day = 0; day < 7; ++day)
        txtDay[day]->SetName(wxString::Format("txtDay%zu", day));
    chkBedtime->SetName("chkBedtime");
    txtBedtimeFrom->SetName("txtBedtimeFrom");
    txtBedtimeTo->SetName("txtBedtimeTo");
    lblProblem->SetName("lblProblem");
    lblToday->SetName("lblToday");

    for (wxRadioButton* option : {optNoLimit, optEveryDay, optEachDay})
        option->Bind(wxEVT_RADIOBUTTON, &frmTimeLimits::Mode_Click, this);
    chkBedtime->Bind(wxEVT_CHECKBOX, &frmTimeLimits::Mode_Click, this);
    cmdSave->Bind(wxEVT_BUTTON, &frmTimeLimits::cmdSave_Click, this);
    Bind(wxEVT_CLOSE_WINDOW, &HideInsteadOfClosing);
    CloseOnEscape(this);
    ShowSaved();
}

void frmTimeLimits::ShowSaved()
{
    const SavedSettings saved = m_settings.Read();
    const wxString minutesText = saved.DailyMinutes(), bedtimeText = saved.Bedtime();
    const TimeLimits limits = TimeLimits::Parse(minutesText, bedtimeText);

    // What was written is shown as written, valid or not, so that it can be mended.
    const wxArrayString words = wxStringTokenize(minutesText, " \t", wxTOKEN_STRTOK);
    const DailyForm form = DailyFormOf(minutesText);
    const bool each = form == DailyForm::EachDay;
    // GTK keeps one button of a group on whatever SetValue(false) asks: only
    // the chosen one is set.
    (form == DailyForm::NoLimit ? optNoLimit : each ? optEachDay : optEveryDay)->SetValue(true);
    txtEveryDay->ChangeValue(each ? wxString() : wxString(minutesText).Trim().Trim(false));
    for (size_t day = 0; day < 7; ++day)
        txtDay[day]->ChangeValue(each ? words[day] : wxString());

    const wxString bedtime = wxString(bedtimeText).Trim().Trim(false);
    chkBedtime->SetValue(!bedtime.empty());
    txtBedtimeFrom->ChangeValue(bedtime.BeforeFirst('-'));
    txtBedtimeTo->ChangeValue(bedtime.AfterFirst('-'));

    wxString problem;
    if (!limits.daily.valid)
        problem += wxString::Format(_("The saved minutes \"%s\" are not valid: the days they cannot tell have no limit."),
                                    minutesText) + "\n";
    if (!limits.bedtime.valid)
        problem += wxString::Format(_("The saved bedtime \"%s\" is not valid: there is no bedtime."), bedtimeText) + "\n";
    lblProblem->SetLabel(problem.Trim());
    lblProblem->Show(!problem.empty());

    // Locked by the administrator: shown, not changed.
    m_minutesLocked = saved.Locked(modSettings::DailyMinutesKey);
    for (wxWindow* control : {static_cast<wxWindow*>(optNoLimit), static_cast<wxWindow*>(optEveryDay),
                              static_cast<wxWindow*>(optEachDay), static_cast<wxWindow*>(txtEveryDay)})
        ShowSetByAdministrator(control, m_minutesLocked);
    for (wxTextCtrl* day : txtDay)
        ShowSetByAdministrator(day, m_minutesLocked);
    m_bedtimeLocked = saved.Locked(modSettings::BedtimeKey);
    for (wxWindow* control : {static_cast<wxWindow*>(chkBedtime), static_cast<wxWindow*>(txtBedtimeFrom),
                              static_cast<wxWindow*>(txtBedtimeTo)})
        ShowSetByAdministrator(control, m_bedtimeLocked);
    wxCommandEvent none;
    Mode_Click(none);
    ShowToday();
    GetChildren().front()->GetSizer()->SetSizeHints(this);
}

void frmTimeLimits::ShowToday()
{
    // Called every few seconds while shown: a window the parent resized keeps its size.
    const Today today = m_today();
    // What is locked changes with the hour: bedtime begins.
    for (size_t n = 0; n < cmdMore.size(); ++n)
        if (cmdMore[n] && cmdMore[n]->IsEnabled() == today.moreTimeLocked[n])
            ShowSetByAdministrator(cmdMore[n], today.moreTimeLocked[n]);
    wxString text = TimeTodayText(today.usedSeconds, today.status);
    if (!today.fileProblem.empty())
        text += "\n" + today.fileProblem;
    if (text != m_todayShown) {
        m_todayShown = text;
        lblToday->SetLabel(text);
        // A problem with the time-use file names a path: it wraps rather than widen the window.
        lblToday->Wrap(FromDIP(kTodayWrapDip));
        GetChildren().front()->Layout();
    }
}

void frmTimeLimits::Mode_Click(wxCommandEvent&)
{
    // Only the fields of the chosen mode, and never what the administrator locks.
    txtEveryDay->Enable(!m_minutesLocked && optEveryDay->GetValue());
    for (wxTextCtrl* day : txtDay)
        day->Enable(!m_minutesLocked && optEachDay->GetValue());
    txtBedtimeFrom->Enable(!m_bedtimeLocked && chkBedtime->GetValue());
    txtBedtimeTo->Enable(!m_bedtimeLocked && chkBedtime->GetValue());
}

void frmTimeLimits::cmdSave_Click(wxCommandEvent&)
{
    wxString minutes;
    if (optEveryDay->GetValue())
        minutes = Trimmed(txtEveryDay);
    else if (optEachDay->GetValue())
        for (wxTextCtrl* day : txtDay)
            minutes += (minutes.empty() ? "" : " ") + Trimmed(day);
    const wxString bedtime =
        chkBedtime->GetValue() ? Trimmed(txtBedtimeFrom) + "-" + Trimmed(txtBedtimeTo) : wxString();

    const DailyMinutes daily = ParseDailyMinutes(minutes);
    if (!daily.valid || (!optNoLimit->GetValue() && wxString(minutes).Trim().empty())) {
        ShowMessage(_("Minutes a day must be whole numbers from 0 to 1440, one for every day or one for each day of "
                    "the week."),
                    MessageButtons::OK, _("Time Limits"), this);
        return;
    }
    if (!ParseBedtime(bedtime).valid) {
        ShowMessage(_("A bedtime needs two different times of the 24-hour clock, such as 19:30 and 07:00."),
                    MessageButtons::OK, _("Time Limits"), this);
        return;
    }
    // A value the parent left as it was is not written again, not even with
    // its spacing tidied.
    const SavedSettings saved = m_settings.Read();
    if (!saved.Locked(modSettings::DailyMinutesKey) && Words(minutes) != Words(saved.DailyMinutes()))
        m_settings.SetDailyMinutes(minutes);
    if (!saved.Locked(modSettings::BedtimeKey) && Words(bedtime) != Words(saved.Bedtime()))
        m_settings.SetBedtime(bedtime);
    m_loadSettings();
    ShowSaved();
}
