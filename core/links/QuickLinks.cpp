#include "links/QuickLinks.h"

#include "web/SiteRules.h"

#include <wx/tokenzr.h>

#include <glib.h>

#include <algorithm>
#include <cmath>

std::vector<QuickLinkButtonSpec> VisibleQuickLinks(const LoadedSettingsRecord& settings)
{
    std::vector<QuickLinkButtonSpec> visible;
    for (int n = 1; n <= QuickLinkCount; ++n) {
        const QuickLink& link = settings.Links[n - 1];
        if (!link.Link.empty())
            visible.push_back({n, QuickLinkLabel(link.LinkName, link.Link), link.Icon, link.Link});
    }
    return visible;
}

wxString QuickLinkLabel(const wxString& title, const wxString& address)
{
    wxString label = title;
    label.Trim().Trim(false);
    if (label.empty()) {
        const wxString site = SiteNameOf(address);
        return site.empty() ? address : site;
    }
    const bool hostName = !label.Contains(" ") && label.Contains(".");
    return hostName && label.Lower().StartsWith("www.") && label.length() > 4 ? label.Mid(4) : label;
}

std::vector<wxString> WrapLabel(const wxString& label, const std::function<bool(const wxString&)>& fits, int lines)
{
    std::vector<wxString> wrapped;
    const wxArrayString words = wxStringTokenize(label, " \t", wxTOKEN_STRTOK);
    for (size_t next = 0; next < words.size();) {
        wxString line = words[next++];
        while (next < words.size() && fits(line + " " + words[next]))
            line += " " + words[next++];
        const bool last = int(wrapped.size()) + 1 == lines;
        // On the last line, whatever is left; cut only when it does not fit.
        for (; last && next < words.size(); ++next)
            line += " " + words[next];
        if (!fits(line)) {
            while (line.length() > 1 && !fits(line + wxString::FromUTF8("\u2026")))
                line.RemoveLast();
            line += wxString::FromUTF8("\u2026");
        }
        wrapped.push_back(line);
        if (last)
            break;
    }
    return wrapped;
}

LetterTile TileFor(const wxString& label, int colours)
{
    LetterTile tile;
    // Unicode's idea of a letter, whatever the locale: "élan" gives "É".
    for (const wxUniChar c : label) {
        if (g_unichar_isalnum(gunichar(c.GetValue()))) {
            tile.letter = wxUniChar(g_unichar_toupper(gunichar(c.GetValue())));
            break;
        }
    }
    if (tile.letter.empty())
        tile.letter = "?";
    // A stable spread over the palette: the same name keeps its colour.
    unsigned hash = 2166136261u;
    for (const wxUniChar c : label.Lower())
        hash = (hash ^ unsigned(c.GetValue())) * 16777619u;
    tile.colour = colours > 0 ? int(hash % unsigned(colours)) : 0;
    return tile;
}

PixelSize FitInside(PixelSize image, PixelSize box)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    const double scale = std::min(double(box.width) / image.width, double(box.height) / image.height);
    return {std::max(1, int(std::lround(image.width * scale))), std::max(1, int(std::lround(image.height * scale)))};
}

LinkChange DecideLinkChange(int chosenLink, const wxString& url, const wxString& pictureFile)
{
    if (chosenLink == 0)
        return LinkChange::StartPageOnly;
    return url.empty() || pictureFile.empty() ? LinkChange::Nothing : LinkChange::LinkAndStartPage;
}
