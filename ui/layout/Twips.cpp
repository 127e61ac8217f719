#include "layout/Twips.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <cmath>

namespace {
double ScreenDpi(const wxWindow* window)
{
    const wxSize dpi = window ? window->GetDPI() : wxGetDisplayPPI();
    return dpi.y > 0 ? dpi.y : 96.0;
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
