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

// What the link settings window's Change command saves, from the chosen link
// (0 while none is chosen) and the parent's answers.
enum class LinkChange
{
    StartPageOnly,      // no link chosen: only the start page field
    LinkAndStartPage,   // the link's title, URL and picture, then the start page
    Nothing,            // a link chosen but no URL or no picture: nothing at all
};
LinkChange DecideLinkChange(int chosenLink, const wxString& url, const wxString& pictureFile);
