#pragma once

#include "time/TimeRules.h"

#include <wx/frame.h>

#include <array>
#include <functional>

class Settings;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// Where the parent sets the minutes a day and the bedtime, sees today's use,
// and gives more time today.
class frmTimeLimits : public wxFrame
{
public:
    // Today's use and what it leaves, as the program counts it now.
    struct Today
    {
        std::int64_t usedSeconds = 0;
        TimeStatus status;
        std::array<bool, 4> moreTimeLocked{};  // by MoreTime: it would loosen a locked limit
        wxString fileProblem;  // why today's time cannot be read or saved, if it cannot
    };

    // loadSettings is the program's LoadSettings, run after a save; today
    // reports the day so far; give hands out more time.
    frmTimeLimits(const Settings& settings, std::function<void()> loadSettings, std::function<Today()> today,
                  std::function<void(MoreTime)> give);

    // Shows the saved limits and today's use again, as when the window opens.
    void ShowSaved();

    // Shows today's use again.
    void ShowToday();

private:
    void Mode_Click(wxCommandEvent& event);
    void cmdSave_Click(wxCommandEvent& event);

    const Settings& m_settings;
    std::function<void()> m_loadSettings;
    std::function<Today()> m_today;
    std::function<void(MoreTime)> m_give;
    wxRadioButton* optNoLimit = nullptr;
    wxRadioButton* optEveryDay = nullptr;
    wxRadioButton* optEachDay = nullptr;
    wxTextCtrl* txtEveryDay = nullptr;
    std::array<wxTextCtrl*, 7> txtDay{};
    wxCheckBox* chkBedtime = nullptr;
    wxTextCtrl* txtBedtimeFrom = nullptr;
    wxTextCtrl* txtBedtimeTo = nullptr;
    wxStaticText* lblProblem = nullptr;
    wxStaticText* lblToday = nullptr;
    wxString m_todayShown;  // lblToday's text before wrapping
    std::array<wxButton*, 4> cmdMore{};  // by MoreTime
    bool m_minutesLocked = false;  // by the administrator's file, as last shown
    bool m_bedtimeLocked = false;
};
