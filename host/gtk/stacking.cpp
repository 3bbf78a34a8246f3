#include "host/gtk/stacking.h"

#include <gdk/gdkx.h>

namespace host::gtk {

namespace {

// Puts `lower` just below `upper`. A window manager that reparents windows
// into frames restacks the frames, so the request goes to it: as the
// desktop's restack message where it takes one, else as a configure request.
// The message speaks as a direct user action (source 2): window managers
// refuse restacking that an application asks for itself, and some take
// "above a sibling" as "below it", while all of them agree on "below".
void place_below(GdkWindow* lower, GdkWindow* upper) {
    GdkDisplay* display = gdk_window_get_display(lower);
    GdkScreen* screen = gdk_window_get_screen(lower);
    if (!GDK_IS_X11_DISPLAY(display) ||
        !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_RESTACK_WINDOW"))) {
        gdk_window_restack(lower, upper, FALSE);
        return;
    }
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = GDK_WINDOW_XID(lower);
    message.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_RESTACK_WINDOW");
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;
    message.xclient.data.l[1] = static_cast<long>(GDK_WINDOW_XID(upper));
    message.xclient.data.l[2] = Below;
    XSendEvent(xdisplay, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

}  // namespace

void stack_in_order(const std::vector<GtkWindow*>& bottom_to_top) {
    std::vector<GdkWindow*> shown;
    for (GtkWindow* window : bottom_to_top) {
        GtkWidget* widget = GTK_WIDGET(window);
        GdkWindow* gdk_window = gtk_widget_get_window(widget);
        if (gdk_window && gtk_widget_get_visible(widget)) shown.push_back(gdk_window);
    }
    // From the top down, so that each window is placed below one that is
    // already where it belongs.
    for (std::size_t i = shown.size(); i-- > 1;) place_below(shown[i - 1], shown[i]);
}

}  // namespace host::gtk
