#pragma once

#include "links/QuickLinks.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

class wxButton;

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
