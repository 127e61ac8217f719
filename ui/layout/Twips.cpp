#include "layout/Twips.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace {
double FontResolution()
{
    GdkScreen* screen = gdk_screen_get_default();
    return screen ? gdk_screen_get_resolution(screen) : -1.0;
}

double ScreenDpi(const wxWindow* window)
{
    const wxSize dpi = window ? window->GetDPI() : wxGetDisplayPPI();
    // The desktop's large text raises the fonts' resolution: the layouts grow
    // with the text they hold.
    return std::max(dpi.y > 0 ? double(dpi.y) : 96.0, FontResolution());
}
} // namespace

int TwipsToPixels(const wxWindow* window, int twips)
{
    return static_cast<int>(std::lround(twips * ScreenDpi(window) / 1440.0));
}

wxSize TwipsToPixels(const wxWindow* window, int width, int height)
{
    return {TwipsToPixels(window, width), TwipsToPixels(window, height)};
}

wxPoint TwipsToPoint(const wxWindow* window, int left, int top)
{
    return {TwipsToPixels(window, left), TwipsToPixels(window, top)};
}

wxWindow* PlaceInTwips(wxWindow* control, int left, int top, int width, int height, const wxString& name)
{
    const wxWindow* window = wxGetTopLevelParent(control);
    control->SetPosition(TwipsToPoint(window, left, top));
    control->SetSize(TwipsToPixels(window, width, height));
    control->SetName(name);
    return control;
}

wxFont LayoutFont()
{
    return wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS));
}

double DesktopTextScale()
{
    return std::max(1.0, FontResolution() / 96.0);
}
