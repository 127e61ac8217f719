#include "browser/QuickLinkBar.h"

#include "browser/PictureFile.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>


namespace {

const wxSize kButtonSize(88, 56);
const wxSize kPictureBox(40, 30);

// The picture scaled to fit the box, or an invalid bitmap when there is none to show.
wxBitmap LoadPicture(const wxString& path, const wxSize& box)
{
    wxImage image = LoadPictureFile(path);
    if (!image.IsOk())
        return wxBitmap();  // a missing or broken picture just leaves the title alone
    const PixelSize size = FitInside({image.GetWidth(), image.GetHeight()}, {box.x, box.y});
    image.Rescale(size.width, size.height, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

} // namespace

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
