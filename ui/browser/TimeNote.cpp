#include "browser/TimeNote.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
const wxColour kNoteYellow(0xFF, 0xF1, 0xB8);
const wxColour kNoteText(0x4A, 0x3B, 0x00);
} // namespace

TimeNote::TimeNote(wxWindow* parent, std::function<void()> relayout)
    : wxPanel(parent), m_relayout(std::move(relayout))
{
    SetBackgroundColour(kNoteYellow);
    m_text = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    m_text->SetFont(wxFontInfo(18).Family(wxFONTFAMILY_SWISS).Bold());
    m_text->SetForegroundColour(kNoteText);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer();
    sizer->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
    sizer->AddStretchSpacer();
    SetSizer(sizer);
    Hide();
    m_hide.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        Hide();
        m_relayout();
    });
}

void TimeNote::ShowNote(const wxString& text)
{
    m_text->SetLabel(text);
    Show();
    m_relayout();
    Layout();
    m_hide.StartOnce(ShownMs);
}

int TimeNote::Height() const
{
    return IsShown() ? FromDIP(44) : 0;
}
