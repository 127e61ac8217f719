#include "dialogs/WindowFocus.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

bool OnWayland()
{
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
#else
    return false;
#endif
}

void ShowInFront(wxTopLevelWindow& window, wxTopLevelWindow* owner)
{
    window.Iconize(false);
    if (!OnWayland()) {
        window.Show();
        window.Raise();
        return;
    }
    if (owner && owner != &window)
        gtk_window_set_transient_for(GTK_WINDOW(window.GetHandle()), GTK_WINDOW(owner->GetHandle()));
    if (window.IsShown())
        window.Hide();
    window.Show();
}

bool IsActiveWindow(wxTopLevelWindow& window)
{
    if (window.IsActive())
        return true;
    if (!OnWayland() || !window.IsShown())
        return false;
    GdkWindow* surface = gtk_widget_get_window(window.GetHandle());
    return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FOCUSED);
}
