#include "host/gtk/stacking.h"

#include <gdk/gdkx.h>

#include <map>

#include "host/gtk/main_loop.h"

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

// The visible windows of `bottom_to_top` as the toolkit's windows.
std::vector<GdkWindow*> shown_windows(const std::vector<GtkWindow*>& bottom_to_top) {
    std::vector<GdkWindow*> shown;
    for (GtkWindow* window : bottom_to_top) {
        GtkWidget* widget = GTK_WIDGET(window);
        GdkWindow* gdk_window = gtk_widget_get_window(widget);
        if (gdk_window && gtk_widget_get_visible(widget)) shown.push_back(gdk_window);
    }
    return shown;
}

// The child of the root that holds `window`: the frame a reparenting window
// manager put it in, or the window itself. 0 when it cannot be told.
Window top_level_of(Display* display, Window window) {
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

}  // namespace

StackingKeeper::StackingKeeper(std::function<std::vector<GtkWindow*>()> windows)
    : windows_(std::move(windows)) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    root_ = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    // A restack of any top-level window is a configure notice on the root.
    gdk_window_set_events(root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_SUBSTRUCTURE_MASK));
    gdk_window_add_filter(root_, on_root_event, this);
}

StackingKeeper::~StackingKeeper() {
    if (root_) gdk_window_remove_filter(root_, on_root_event, this);
    cancel_timeout(pending_check_);
}

GdkFilterReturn StackingKeeper::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto& self = *static_cast<StackingKeeper*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    // A burst of notices (a window dragged across the screen) is looked at once.
    if (event->type == ConfigureNotify && self.pending_check_ == 0) {
        self.pending_check_ = add_timeout(0, [&self] {
            self.pending_check_ = 0;
            self.check();
        });
    }
    return GDK_FILTER_CONTINUE;
}

void StackingKeeper::check() {
    const std::vector<GtkWindow*> windows = windows_();
    const std::vector<GdkWindow*> shown = shown_windows(windows);
    if (shown.size() < 2) return;
    GdkDisplay* display = gdk_window_get_display(root_);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    // A window may go away while it is looked at.
    gdk_x11_display_error_trap_push(display);
    std::map<Window, unsigned> height;  // the root's children, bottom first
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(xdisplay, GDK_WINDOW_XID(root_), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) height[children[i]] = i;
        if (children) XFree(children);
    }
    bool in_order = true;
    long below = -1;
    for (GdkWindow* window : shown) {
        const auto it = height.find(top_level_of(xdisplay, GDK_WINDOW_XID(window)));
        if (it == height.end()) continue;  // not on the screen yet
        if (static_cast<long>(it->second) <= below) in_order = false;
        below = it->second;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!in_order) stack_in_order(windows);
}

void stack_in_order(const std::vector<GtkWindow*>& bottom_to_top) {
    const std::vector<GdkWindow*> shown = shown_windows(bottom_to_top);
    // From the top down, so that each window is placed below one that is
    // already where it belongs.
    for (std::size_t i = shown.size(); i-- > 1;) place_below(shown[i - 1], shown[i]);
}

}  // namespace host::gtk
