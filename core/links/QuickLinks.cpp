#include "links/QuickLinks.h"

#include <algorithm>
#include <cmath>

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
