#pragma once

#include "settings/modSettings.h"

#include <wx/string.h>

#include <functional>
#include <vector>

// What one quick-link button shows.
struct QuickLinkButtonSpec
{
    int n = 0;         // which link, 1 to 4
    wxString label;    // QuickLinkLabel of the title and the address
    wxString picture;  // path of the picture; may be empty or unreadable
    wxString address;
};

// A button's name for a link: the title; a title that is a host name loses
// its "www."; without a title, the address's site ("untitled.example").
wxString QuickLinkLabel(const wxString& title, const wxString& address);

// The label in at most lines lines that each fit (as fits says), broken
// between words; only a word too long for a line is cut, with an ellipsis.
std::vector<wxString> WrapLabel(const wxString& label, const std::function<bool(const wxString&)>& fits,
                                int lines = 2);

// The tile shown for a link without a picture or a site icon: the label's
// first letter or digit, and one of colours colours, the same for the same label.
struct LetterTile
{
    wxString letter;
    int colour = 0;
};
LetterTile TileFor(const wxString& label, int colours);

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
