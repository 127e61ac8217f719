#pragma once

#include "settings/modSettings.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxButton;

// What one quick-link button shows.
struct QuickLinkButtonSpec
{
    int n = 0;         // which link, 1 to 4
    wxString label;    // the title, or the address when the title is empty
    wxString picture;  // path of the picture; may be empty or unreadable
};

// The links a child can use: those with an address, in order.
std::vector<QuickLinkButtonSpec> VisibleQuickLinks(const LoadedSettingsRecord& settings);

// The largest size with the image's proportions that fits the box.
wxSize FitInside(const wxSize& image, const wxSize& box);

// A row of large buttons, one for each quick link, with its picture and title.
class QuickLinkBar : public wxPanel
{
public:
    QuickLinkBar(wxWindow* parent, std::function<void(int n)> open);

    // Rebuilds the buttons from the loaded settings.
    void ShowLinks(const LoadedSettingsRecord& settings);

    // The buttons as shown, for tests: which link each opens.
    const std::vector<std::pair<wxButton*, int>>& Buttons() const { return m_buttons; }

private:
    std::function<void(int)> m_open;
    std::vector<std::pair<wxButton*, int>> m_buttons;
};
