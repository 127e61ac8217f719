#include "activityview/ActivityChart.h"

#include "locale/LocalForms.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include <algorithm>

namespace {
const wxColour kBar(0x9C, 0xC7, 0xEF);
const wxColour kChosenBar(0x1F, 0x6F, 0xC2);
const wxColour kText(0x33, 0x33, 0x44);
} // namespace

ActivityChart::ActivityChart(wxWindow* parent, std::function<void(const wxString&)> choose)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(560, 180))), m_choose(std::move(choose))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(wxSize(560, 180)));
    Bind(wxEVT_PAINT, &ActivityChart::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ActivityChart::OnClick, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Refresh();
    });
}

void ActivityChart::ShowBars(std::vector<ChartBar> bars, const wxString& chosen)
{
    m_bars = std::move(bars);
    m_chosen = chosen;
    Refresh();
}

wxRect ActivityChart::BarSlot(size_t n) const
{
    const wxSize size = GetClientSize();
    const int slot = m_bars.empty() ? 0 : size.x / int(m_bars.size());
    return wxRect(int(n) * slot, 0, slot, size.y);
}

void ActivityChart::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(kText);

    int most = 1;
    for (const ChartBar& bar : m_bars)
        most = std::max(most, bar.minutes);
    const int lineHeight = dc.GetCharHeight();
    const int gap = FromDIP(4);
    for (size_t n = 0; n < m_bars.size(); ++n) {
        const ChartBar& bar = m_bars[n];
        const wxRect slot = BarSlot(n);
        // Room above for the minutes and below for the day of the month.
        const int bottom = slot.GetBottom() - lineHeight - gap;
        const int room = std::max(0, bottom - lineHeight - 2 * gap);
        const int height = bar.minutes == 0 ? 0 : std::max(FromDIP(2), room * bar.minutes / most);
        const wxRect shape(slot.x + gap, bottom - height, std::max(1, slot.width - 2 * gap), height);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(bar.day == m_chosen ? kChosenBar : kBar));
        if (height > 0)
            dc.DrawRectangle(shape);

        const wxString minutes = bar.minutes ? LocalNumber(bar.minutes) : wxString();
        const wxString dayOfMonth = bar.day.Right(2).StartsWith("0") ? bar.day.Right(1) : bar.day.Right(2);
        dc.DrawLabel(minutes, wxRect(slot.x, shape.y - lineHeight - gap, slot.width, lineHeight),
                     wxALIGN_CENTRE_HORIZONTAL);
        dc.DrawLabel(dayOfMonth, wxRect(slot.x, bottom + gap, slot.width, lineHeight), wxALIGN_CENTRE_HORIZONTAL);
    }
}

void ActivityChart::OnClick(wxMouseEvent& event)
{
    for (size_t n = 0; n < m_bars.size(); ++n)
        if (BarSlot(n).Contains(event.GetPosition()))
            m_choose(m_bars[n].day);
}
