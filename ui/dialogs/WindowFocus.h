#pragma once

class wxTopLevelWindow;

// Shows a window and brings it in front of the others, with the keyboard.
// Under X11, Raise() does that. A Wayland compositor lets no program raise its
// own windows (it only marks them as wanting attention), so there the window is
// made transient for owner, which keeps it above the main window even when that
// fills the screen, and a window already shown is mapped anew: the compositor
// takes it for a new window and gives it the focus. Nothing here depends on
// where a window is placed.
void ShowInFront(wxTopLevelWindow& window, wxTopLevelWindow* owner = nullptr);

// Whether the window is the active one, the one with the keyboard. The
// toolkit learns it from keyboard focus, which a Wayland seat without a
// keyboard (a touch screen) never gives; the compositor's own word for the
// window (activated) counts too.
bool IsActiveWindow(wxTopLevelWindow& window);

// Whether the windows are on a Wayland display.
bool OnWayland();
