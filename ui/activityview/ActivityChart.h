#pragma once

#include "activity/ActivityView.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

// Minutes per day as a bar chart, drawn with the toolkit's own drawing.
// Clicking a bar chooses its day.
class ActivityChart : public wxPanel
{
public:
    ActivityChart(wxWindow* parent, std::function<void(const wxString& day)> choose);

    void ShowBars(std::vector<ChartBar> bars, const wxString& chosen);

    const std::vector<ChartBar>& Bars() const { return m_bars; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    wxRect BarSlot(size_t n) const;

    std::function<void(const wxString&)> m_choose;
    std::vector<ChartBar> m_bars;
    wxString m_chosen;
};
