#pragma once

#include "browser/webkit/GlibOwned.h"

#include <functional>

class wxImage;
typedef struct _WebKitWebView WebKitWebView;

// Sites' own icons, as the engine keeps them once a page has been visited.
class SiteIcons
{
public:
    explicit SiteIcons(WebKitWebView* view) : m_view(view) {}

    // done gets an invalid image when there is none; it is not called once
    // this object is gone.
    void Find(const wxString& pageUri, std::function<void(const wxImage& icon)> done);

private:
    struct Engine;

    WebKitWebView* m_view;
    Cancellable m_requests;  // all the open ones, cancelled with this object
};
