#pragma once

#include "activity/ActivityRecord.h"

#include <wx/frame.h>

#include <functional>
#include <vector>

class ActivityChart;
class wxButton;
class Settings;
class wxChoice;
class wxDataViewListCtrl;
class wxListBox;
class wxSpinCtrl;

// What the child did, for the parent: minutes a day over the last two
// weeks, and for a chosen day the sites, the pages and what was blocked.
class frmActivity : public wxFrame
{
public:
    static constexpr int ChartDays = 14;

    // today gives the local day; loadSettings is the program's LoadSettings,
    // run after the retention changes; allowSite lets a blocked address's site in.
    frmActivity(const Settings& settings, ActivityRecord& store, std::function<wxString()> today,
                std::function<void()> loadSettings, std::function<void(const wxString& address)> allowSite);

    // Shows the store as it is now, on today.
    void ShowToday();

    // Shows one day's records.
    void ChooseDay(const wxString& day);

    const wxString& ChosenDay() const { return m_day; }

private:
    void cmdAllow_Click(wxCommandEvent& event);
    void cmdClear_Click(wxCommandEvent& event);
    void Keep_Change(wxCommandEvent& event);

    const Settings& m_settings;
    ActivityRecord& m_store;
    std::function<wxString()> m_today;
    std::function<void()> m_loadSettings;
    std::function<void(const wxString&)> m_allowSite;
    wxString m_day;
    std::vector<wxString> m_days;             // as listed in cboDay
    std::vector<BlockedVisit> m_blocked;      // as listed in lstBlocked
    ActivityChart* m_chart = nullptr;
    wxChoice* cboDay = nullptr;
    wxDataViewListCtrl* lvwSites = nullptr;
    wxDataViewListCtrl* lvwPages = nullptr;
    wxListBox* lstBlocked = nullptr;
    wxButton* cmdAllow = nullptr;
    wxSpinCtrl* spnKeep = nullptr;
};
