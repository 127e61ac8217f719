#include "browser/QuickLinkBar.h"

#include "access/Accessible.h"
#include "browser/PictureFile.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace {

const wxSize kButtonSize(84, QuickLinkBar::ButtonHeight);

// Calm, distinct colours for the letter tiles, each dark enough for white letters.
const wxColour kTileColours[] = {
    wxColour(0x1F, 0x6F, 0xC2), wxColour(0x2E, 0x8B, 0x57), wxColour(0xC2, 0x4E, 0x1F),
    wxColour(0x7B, 0x4F, 0xB8), wxColour(0xB8, 0x3B, 0x6E), wxColour(0x1D, 0x85, 0x8A),
};

wxImage Fitted(wxImage image, int box)
{
    const PixelSize size = FitInside({image.GetWidth(), image.GetHeight()}, {box, box});
    image.Rescale(size.width, size.height, wxIMAGE_QUALITY_HIGH);
    return image;
}

wxImage LetterTileImage(const wxString& label, int size)
{
    const LetterTile tile = TileFor(label, int(std::size(kTileColours)));
    wxBitmap bitmap(size, size, 32);
    bitmap.UseAlpha();
    {
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxTRANSPARENT_BRUSH);
        memory.Clear();
        wxGCDC dc(memory);
        dc.SetBackground(wxBrush(wxColour(0, 0, 0, wxALPHA_TRANSPARENT)));
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kTileColours[tile.colour]));
        dc.DrawRoundedRectangle(0, 0, size, size, size / 5.0);
        dc.SetFont(wxFontInfo(wxSize(0, size * 3 / 5)).Family(wxFONTFAMILY_SWISS).Bold());
        dc.SetTextForeground(*wxWHITE);
        const wxSize extent = dc.GetTextExtent(tile.letter);
        dc.DrawText(tile.letter, (size - extent.x) / 2, (size - extent.y) / 2);
    }
    return bitmap.ConvertToImage();
}

} // namespace

QuickLinkBar::QuickLinkBar(wxWindow* parent, std::function<void(int)> open, SiteIcon siteIcon)
    : wxPanel(parent), m_open(std::move(open)), m_siteIcon(std::move(siteIcon))
{
    SetSizer(new wxBoxSizer(wxHORIZONTAL));
}

void QuickLinkBar::ShowLinks(const LoadedSettingsRecord& settings)
{
    for (auto& [button, n] : m_buttons)
        button->Destroy();
    m_buttons.clear();
    const int generation = ++m_generation;

    m_links = VisibleQuickLinks(settings);
    const wxSize buttonSize = FromDIP(kButtonSize);
    // Until the pictures come, a clear one of their size keeps each name where it will stay.
    const int pictureSize = FromDIP(PictureSize);
    wxImage clear(pictureSize, pictureSize);
    clear.SetAlpha();
    std::fill_n(clear.GetAlpha(), pictureSize * pictureSize, wxIMAGE_ALPHA_TRANSPARENT);
    for (const QuickLinkButtonSpec& link : m_links) {
        auto* button = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, buttonSize);
        wxClientDC dc(button);
        dc.SetFont(button->GetFont());
        const auto fits = [&](const wxString& text) { return dc.GetTextExtent(text).x <= buttonSize.x - FromDIP(12); };
        wxString label;
        for (const wxString& line : WrapLabel(link.label, fits))
            label += (label.empty() ? "" : "\n") + line;
        button->SetLabel(label);
        // The whole name, not the lines it was broken into; an "&" in it is no mnemonic.
        wxString spoken = link.label;
        spoken.Replace("&", "&&");
        NameForScreenReaders(button, spoken);
        button->SetToolTip(link.label + wxString::Format("  (Alt+%d)", link.n));
        button->SetMinSize(buttonSize);
        button->SetMaxSize(buttonSize);
        button->Bind(wxEVT_BUTTON, [this, n = link.n](wxCommandEvent&) { m_open(n); });
        ShowPicture(button, clear);
        GetSizer()->Add(button, 0, wxRIGHT, FromDIP(4));
        m_buttons.emplace_back(button, link.n);
    }
    Layout();

    if (m_picturesOn)
        CallAfter([this, generation] { AssignPictures(generation); });
}

void QuickLinkBar::ShowPictures()
{
    if (std::exchange(m_picturesOn, true))
        return;
    AssignPictures(m_generation);
}

void QuickLinkBar::AssignPictures(int generation)
{
    if (generation != m_generation)
        return;
    const int pictureSize = FromDIP(PictureSize);
    for (size_t n = 0; n < m_links.size() && n < m_buttons.size(); ++n) {
        wxButton* button = m_buttons[n].first;
        if (const wxImage picture = LoadPictureFile(m_links[n].picture); picture.IsOk()) {
            ShowPicture(button, Fitted(picture, pictureSize));
            continue;
        }
        // The tile at once; the site's icon replaces it when the engine has one.
        ShowPicture(button, LetterTileImage(m_links[n].label, pictureSize));
        if (m_siteIcon)
            m_siteIcon(m_links[n].address, [this, button, generation, pictureSize](const wxImage& icon) {
                if (icon.IsOk() && generation == m_generation)
                    ShowPicture(button, Fitted(icon, pictureSize));
            });
    }
}

void QuickLinkBar::ShowPicture(wxButton* button, const wxImage& picture)
{
    button->SetBitmap(wxBitmap(picture), wxTOP);
}
