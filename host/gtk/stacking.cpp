#include "host/gtk/stacking.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include "host/gtk/main_loop.h"

namespace host::gtk {

namespace {

// How long a look at the stacking waits after the notice that called for
// it: a window manager's answer to one change (or to the keeper's own
// requests) comes as a burst of notices, and a layer change as a restack
// followed by the window's new state; the look comes after all of them.
constexpr unsigned kSettleMs = 20;
// A window manager that does not take a request sends no notice at all: the
// keeper looks again this long after it asked, to try the other form. Long
// enough that a busy window manager has answered by then (a look before its
// answer would take the request as refused), short enough that the first
// gathering on such a window manager does not keep the pieces apart long.
constexpr unsigned kAnswerMs = 1000;

// Asks the window manager to restack `window`: just below `below`, or, with
// none, to the top of its layer. A window manager that reparents windows
// into frames restacks the frames, so the request goes to it: as the
// desktop's restack message where it takes one, else as a configure request.
// The message speaks as a direct user action (source 2): window managers
// refuse restacking that an application asks for itself.
void restack(GdkWindow* window, GdkWindow* below) {
    GdkDisplay* display = gdk_window_get_display(window);
    GdkScreen* screen = gdk_window_get_screen(window);
    if (!GDK_IS_X11_DISPLAY(display) ||
        !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_RESTACK_WINDOW"))) {
        if (below)
            gdk_window_restack(window, below, FALSE);
        else
            gdk_window_raise(window);
        return;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = GDK_WINDOW_XID(window);
    message.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_RESTACK_WINDOW");
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;
    message.xclient.data.l[1] = below ? static_cast<long>(GDK_WINDOW_XID(below)) : 0;
    message.xclient.data.l[2] = below ? Below : Above;
    XSendEvent(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

// The window manager's layer of the window `xid`, from the state it gives
// the window: -1 below, 0 normal, 1 above. The toolkit follows other states
// but not these, so the property is read whenever it changes.
int read_layer(Display* display, Window xid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &left, &data) != Success)
        return 0;
    bool above = false, below = false;
    if (type == XA_ATOM && format == 32) {
        const Atom above_atom = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
        const Atom below_atom = XInternAtom(display, "_NET_WM_STATE_BELOW", False);
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            above = above || atoms[i] == above_atom;
            below = below || atoms[i] == below_atom;
        }
    }
    if (data) XFree(data);
    return above ? 1 : below ? -1 : 0;
}

}  // namespace

StackingKeeper::StackingKeeper(std::function<std::vector<GtkWindow*>()> windows)
    : windows_(std::move(windows)) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    root_ = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    // A restack of any top-level window is a configure notice on the root;
    // the program's own windows report their maps, reparents and state.
    gdk_window_set_events(root_, static_cast<GdkEventMask>(gdk_window_get_events(root_) | GDK_SUBSTRUCTURE_MASK));
    gdk_window_add_filter(nullptr, on_event, this);
}

StackingKeeper::~StackingKeeper() {
    if (root_) gdk_window_remove_filter(nullptr, on_event, this);
    cancel_timeout(pending_check_);
    cancel_timeout(pending_answer_);
}

void StackingKeeper::check_soon() {
    if (!root_ || pending_check_ != 0) return;
    pending_check_ = add_timeout(kSettleMs, [this] {
        pending_check_ = 0;
        check();
    });
}

void StackingKeeper::check_answer() {
    cancel_timeout(pending_answer_);
    pending_answer_ = add_timeout(kAnswerMs, [this] {
        pending_answer_ = 0;
        check();
    });
}

bool StackingKeeper::is_own(unsigned long xid) const {
    for (GtkWindow* window : windows_()) {
        GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
        if (gdk_window && GDK_WINDOW_XID(gdk_window) == xid) return true;
    }
    return false;
}

GdkFilterReturn StackingKeeper::on_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto& self = *static_cast<StackingKeeper*>(data);
    const auto& event = *static_cast<const XEvent*>(xevent);
    const Window root = GDK_WINDOW_XID(self.root_);
    switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.event == root) self.check_soon();
            break;
        case MapNotify:
            if (event.xmap.event == root) self.check_soon();
            if (event.xmap.event == event.xmap.window && self.is_own(event.xmap.window)) {
                self.mapped_.insert(event.xmap.window);
                self.check_soon();
            }
            break;
        case UnmapNotify:
            if (event.xunmap.event == event.xunmap.window) self.mapped_.erase(event.xunmap.window);
            break;
        case ReparentNotify:
            if (self.frames_.erase(event.xreparent.window)) self.check_soon();
            break;
        case PropertyNotify:
            if (event.xproperty.atom == gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(self.root_),
                                                                              "_NET_WM_STATE") &&
                self.is_own(event.xproperty.window)) {
                // The window may be gone by now.
                GdkDisplay* display = gdk_window_get_display(self.root_);
                gdk_x11_display_error_trap_push(display);
                self.layers_[event.xproperty.window] = read_layer(event.xproperty.display, event.xproperty.window);
                gdk_x11_display_error_trap_pop_ignored(display);
                self.check_soon();
            }
            break;
        default:
            break;
    }
    return GDK_FILTER_CONTINUE;
}

unsigned long StackingKeeper::frame_of(unsigned long xid) {
    if (const auto known = frames_.find(xid); known != frames_.end()) return known->second;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(root_));
    Window window = xid;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        window = parent;
    }
    frames_[xid] = window;
    return window;
}

void StackingKeeper::check() {
    GdkDisplay* display = gdk_window_get_display(root_);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    // A window may go away while it is looked at.
    gdk_x11_display_error_trap_push(display);
    std::vector<StackedPiece> pieces;
    std::map<StackId, GdkWindow*> window_of_frame;
    for (GtkWindow* window : windows_()) {
        GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
        // Only what the screen shows: a window that is shown but not mapped
        // yet, or minimised, has no place in the stacking to keep.
        if (!gdk_window || !gtk_widget_get_visible(GTK_WIDGET(window)) ||
            !mapped_.contains(GDK_WINDOW_XID(gdk_window)) ||
            (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED))
            continue;
        const StackId frame = frame_of(GDK_WINDOW_XID(gdk_window));
        if (frame == 0) continue;
        // Until the window manager states a layer, the one asked for.
        const auto layer = layers_.find(GDK_WINDOW_XID(gdk_window));
        const bool above = gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ABOVE;
        pieces.push_back({frame, layer != layers_.end() ? layer->second : above ? 1 : 0});
        window_of_frame[frame] = gdk_window;
    }
    std::vector<StackId> stack;  // the root's children, bottom first
    if (pieces.size() >= 2) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(xdisplay, GDK_WINDOW_XID(root_), &root, &parent, &children, &count)) {
            stack.assign(children, children + count);
            if (children) XFree(children);
        }
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    if (pieces.size() < 2) return;
    const std::vector<Restack> asked = group_.next(stack, pieces);
    for (const Restack& request : asked)
        restack(window_of_frame.at(request.window), request.below ? window_of_frame.at(request.below) : nullptr);
    if (!asked.empty()) check_answer();
}

}  // namespace host::gtk
