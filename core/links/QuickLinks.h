#pragma once

#include "settings/modSettings.h"

#include <wx/string.h>

#include <vector>

// What one quick-link button shows.
struct QuickLinkButtonSpec
{
    int n = 0;         // which link, 1 to 4
    wxString label;    // the title, or the address when the title is empty
    wxString picture;  // path of the picture; may be empty or unreadable
};

// The links a child can use: those with an address, in order.
std::vector<QuickLinkButtonSpec> VisibleQuickLinks(const LoadedSettingsRecord& settings);

struct PixelSize
{
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The largest size with the image's proportions that fits the box.
PixelSize FitInside(PixelSize image, PixelSize box);
