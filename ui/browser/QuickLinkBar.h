#pragma once

#include "links/QuickLinks.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxButton;
class wxImage;

// A row of big buttons, one for each quick link: a picture and a short name.
// The picture is the parent's, else the site's own icon once the site has
// been visited, else a coloured tile with the name's first letter.
class QuickLinkBar : public wxPanel
{
public:
    static constexpr int PictureSize = 64;  // at 96 DPI
    static constexpr int ButtonHeight = 116;

    using SiteIcon = std::function<void(const wxString& address, std::function<void(const wxImage&)> done)>;
    QuickLinkBar(wxWindow* parent, std::function<void(int n)> open, SiteIcon siteIcon);

    // Rebuilds the buttons from the loaded settings.
    void ShowLinks(const LoadedSettingsRecord& settings);

    // The buttons show only their names until this is called, and their
    // pictures from then on: drawing them and asking the engine for site
    // icons would slow the first page, which a child waits for.
    void ShowPictures();

    // The buttons as shown, for tests: which link each opens.
    const std::vector<std::pair<wxButton*, int>>& Buttons() const { return m_buttons; }

private:
    void AssignPictures(int generation);
    void ShowPicture(wxButton* button, const wxImage& picture);

    std::function<void(int)> m_open;
    SiteIcon m_siteIcon;
    std::vector<std::pair<wxButton*, int>> m_buttons;
    std::vector<QuickLinkButtonSpec> m_links;  // what the buttons show, in their order
    bool m_picturesOn = false;
    int m_generation = 0;  // site icons that arrive for older buttons are dropped
};
