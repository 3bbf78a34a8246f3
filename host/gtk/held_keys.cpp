#include "host/gtk/held_keys.h"

#include <gtk/gtk.h>

#include <deque>

#include "host/gtk/glib_ptr.h"

namespace host::gtk {

namespace {

using EventCopy = GlibPtr<GdkEvent, gdk_event_free>;

constexpr gint64 longest_wait = 500 * G_TIME_SPAN_MILLISECOND;
constexpr unsigned look_every_ms = 8;

struct HeldKey {
    EventCopy event;
    gint64 since = 0;
};

// Main thread only.
struct HeldKeys {
    std::deque<HeldKey> keys;  // in the order they arrived
    guint timer = 0;
    bool installed = false;
};

HeldKeys& held() {
    static HeldKeys keys;
    return keys;
}

bool is_key(const GdkEvent* event) { return event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE; }

// The widget that the toolkit hands a key event to: the focus widget of the
// window it arrived at or, when a widget of that window's group holds a grab
// and the window is not inside it, of the grab's window.
GtkWidget* focus_for(GdkEvent* event) {
    GtkWidget* target = gtk_get_event_widget(event);
    if (!target) return nullptr;  // its window is gone: the toolkit ignores it
    GtkWidget* toplevel = gtk_widget_get_toplevel(target);
    GtkWindowGroup* group = gtk_window_get_group(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
    GtkWidget* grab = nullptr;
    if (GdkDevice* device = gdk_event_get_device(event))
        grab = gtk_window_group_get_current_device_grab(group, device);
    if (!grab) grab = gtk_window_group_get_current_grab(group);
    if (grab && !(gtk_widget_is_sensitive(target) && gtk_widget_is_ancestor(target, grab))) target = grab;
    GtkWidget* window = gtk_widget_get_toplevel(target);
    return GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
}

bool must_wait(GdkEvent* event) {
    GtkWidget* focus = focus_for(event);
    return focus && !gtk_widget_get_realized(focus);
}

gboolean hand_on_ready_keys(gpointer) {
    HeldKeys& h = held();
    while (!h.keys.empty()) {
        HeldKey& first = h.keys.front();
        if (must_wait(first.event.get()) && g_get_monotonic_time() - first.since < longest_wait)
            return G_SOURCE_CONTINUE;
        EventCopy event = std::move(first.event);
        h.keys.pop_front();
        gtk_main_do_event(event.get());
    }
    h.timer = 0;
    return G_SOURCE_REMOVE;
}

void dispatch(GdkEvent* event, gpointer) {
    HeldKeys& h = held();
    if (is_key(event) && (!h.keys.empty() || must_wait(event))) {
        h.keys.push_back({EventCopy(gdk_event_copy(event)), g_get_monotonic_time()});
        if (h.timer == 0) h.timer = g_timeout_add(look_every_ms, hand_on_ready_keys, nullptr);
        return;
    }
    gtk_main_do_event(event);
}

}  // namespace

void hold_keys_until_focus_is_realized() {
    HeldKeys& h = held();
    if (h.installed) return;
    h.installed = true;
    gdk_event_handler_set(dispatch, nullptr, nullptr);
}

}  // namespace host::gtk
