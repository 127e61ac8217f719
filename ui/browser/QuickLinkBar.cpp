#include "ui/browser/QuickLinkBar.h"

#include "ui/browser/PictureFile.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace {

const wxSize kButtonSize(88, 56);
const wxSize kPictureBox(40, 30);

// The picture scaled to fit the box, or an invalid bitmap when there is none to show.
wxBitmap LoadPicture(const wxString& path, const wxSize& box)
{
    wxImage image = LoadPictureFile(path);
    if (!image.IsOk())
        return wxBitmap();  // a missing or broken picture just leaves the title alone
    const wxSize size = FitInside(image.GetSize(), box);
    image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

} // namespace

std::vector<QuickLinkButtonSpec> VisibleQuickLinks(const LoadedSettingsRecord& settings)
{
    std::vector<QuickLinkButtonSpec> visible;
    for (int n = 1; n <= QuickLinkCount; ++n) {
        const QuickLink& link = settings.Links[n - 1];
        if (!link.Link.empty())
            visible.push_back({n, link.LinkName.empty() ? link.Link : link.LinkName, link.Icon});
    }
    return visible;
}

wxSize FitInside(const wxSize& image, const wxSize& box)
{
    if (image.x <= 0 || image.y <= 0)
        return wxSize(0, 0);
    const double scale = std::min(double(box.x) / image.x, double(box.y) / image.y);
    return wxSize(std::max(1, int(std::lround(image.x * scale))), std::max(1, int(std::lround(image.y * scale))));
}

QuickLinkBar::QuickLinkBar(wxWindow* parent, std::function<void(int)> open)
    : wxPanel(parent), m_open(std::move(open))
{
    SetSizer(new wxBoxSizer(wxHORIZONTAL));
}

void QuickLinkBar::ShowLinks(const LoadedSettingsRecord& settings)
{
    for (auto& [button, n] : m_buttons)
        button->Destroy();
    m_buttons.clear();

    const wxSize buttonSize = FromDIP(kButtonSize);
    for (const QuickLinkButtonSpec& link : VisibleQuickLinks(settings)) {
        auto* button = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, buttonSize);
        const wxString label = wxControl::Ellipsize(link.label, wxClientDC(button), wxELLIPSIZE_END,
                                                    buttonSize.x - FromDIP(12));
        button->SetLabel(label);
        button->SetToolTip(link.label);
        if (const wxBitmap picture = LoadPicture(link.picture, FromDIP(kPictureBox)); picture.IsOk())
            button->SetBitmap(picture, wxTOP);
        button->SetMinSize(buttonSize);
        button->SetMaxSize(buttonSize);
        button->Bind(wxEVT_BUTTON, [this, n = link.n](wxCommandEvent&) { m_open(n); });
        GetSizer()->Add(button, 0, wxRIGHT, FromDIP(6));
        m_buttons.emplace_back(button, link.n);
    }
    Layout();
}
