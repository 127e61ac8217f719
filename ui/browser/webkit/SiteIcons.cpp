#include "browser/webkit/SiteIcons.h"

#include "browser/PictureFile.h"

#include <wx/image.h>

#include <memory>
#include <utility>
#include <webkit2/webkit2.h>

using IconDone = std::function<void(const wxImage&)>;

struct SiteIcons::Engine
{
    static wxImage ImageOf(cairo_surface_t* surface)
    {
        wxImage icon;
        const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        if (GdkPixbuf* pixbuf =
                width > 0 && height > 0 ? gdk_pixbuf_get_from_surface(surface, 0, 0, width, height) : nullptr) {
            icon = ImageOfPixbuf(pixbuf);
            g_object_unref(pixbuf);
        }
        return icon;
    }

    static void Found(GObject* database, GAsyncResult* result, gpointer request)
    {
        std::unique_ptr<IconDone> done(static_cast<IconDone*>(request));
        CallError error;
        cairo_surface_t* surface =
            webkit_favicon_database_get_favicon_finish(WEBKIT_FAVICON_DATABASE(database), result, error.Out());
        wxImage icon;
        if (surface) {
            icon = ImageOf(surface);
            cairo_surface_destroy(surface);
        }
        if (!error.Cancelled())  // else whoever asked is gone
            (*done)(icon);
    }
};

void SiteIcons::Find(const wxString& pageUri, IconDone done)
{
    WebKitFaviconDatabase* icons = webkit_web_context_get_favicon_database(webkit_web_view_get_context(m_view));
    if (!icons) {
        done(wxImage());
        return;
    }
    webkit_favicon_database_get_favicon(icons, pageUri.utf8_str(), m_requests.Get(), &Engine::Found,
                                        new IconDone(std::move(done)));
}
