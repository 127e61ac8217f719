#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

class wxWindow;

// Window layouts are measured in twips, 1440 to the inch; these convert them at
// the DPI of the screen that shows the window.
int TwipsToPixels(const wxWindow* window, int twips);
wxSize TwipsToPixels(const wxWindow* window, int width, int height);
wxPoint TwipsToPoint(const wxWindow* window, int left, int top);

// Puts a control where a window's twip layout says and gives it its name, by
// which the code and the tests find it again.
wxWindow* PlaceInTwips(wxWindow* control, int left, int top, int width, int height, const wxString& name);

// The small sans serif face the twip layouts of the dialogs were drawn for.
wxFont LayoutFont();

// The desktop's text scale: 1 as the screen's fonts are made, 1.25 for large
// text (the fonts' resolution over 96 dots an inch), never below 1.
double DesktopTextScale();
