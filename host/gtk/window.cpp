/*
 * Creates, shows, drags and inspects the application's toplevel GTK windows. Built-in RGBA icons
 * become pixbufs. make_window applies WindowOptions with logical sizes rounded to whole pixels,
 * and for transparent windows it uses an RGBA visual and a draw handler that clears the
 * background. show_window_at moves a window before showing it. begin_pointer_move starts a drag
 * only while the primary button is held. read_window_state collects a WindowState, multiplying
 * positions and sizes by the widget's integer scale factor.
 */
#include "host/gtk/window.h"

#include <cmath>

#include "host/gtk/glib_ptr.h"

namespace host::gtk {

namespace {

// The SOURCE operator replaces pixels instead of blending over them, so the whole surface becomes
// fully transparent. save and restore keep that operator and source from reaching the children
// drawn afterwards.
gboolean clear_to_transparent(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return FALSE;  // the children draw on top
}

// Rounds half away from zero: 799.5 becomes 800 and -0.5 becomes -1.
int logical(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

GObjectPtr<GdkPixbuf> pixbuf_from_icon(const manifest::BuiltInIcon& icon) {
    // Empty icons and pixel data shorter than width*height*4 bytes give an empty pointer; a 16x16
    // icon, for example, needs at least 1024 bytes. The size is computed in size_t.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() < std::size_t{icon.width} * icon.height * 4)
        return {};
    // The bytes are static, so the pixbuf reads icon.rgba in place and that data must outlive it.
    // Rows are tightly packed: the stride is width*4, at 8 bits per channel with alpha.
    const GlibBytes bytes{g_bytes_new_static(icon.rgba.data(), icon.rgba.size())};
    return GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
}

GObjectPtr<GtkWindow> make_window(const WindowOptions& options,
                                  const std::optional<manifest::BuiltInIcon>& icon) {
    // ref_sink gives the returned holder a reference of its own to the new toplevel.
    auto window = GObjectPtr<GtkWindow>::ref_sink(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    GtkWindow* w = window.get();
    gtk_window_set_title(w, options.title.c_str());
    const int width = logical(options.width), height = logical(options.height);
    gtk_window_set_default_size(w, width, height);
    gtk_window_set_resizable(w, options.resizable);
    gtk_window_set_decorated(w, options.decorations);
    gtk_window_set_keep_above(w, options.always_on_top);
    gtk_window_set_skip_taskbar_hint(w, options.skip_taskbar);
    // The single skip_taskbar option drives both the taskbar and the pager hints.
    gtk_window_set_skip_pager_hint(w, options.skip_taskbar);
    gtk_window_set_deletable(w, options.closable);
    gtk_window_set_accept_focus(w, true);
    gtk_window_set_focus_on_map(w, options.focused);
    // A window that cannot be resized keeps exactly its inner size, whatever
    // its web view would ask for.
    if (!options.resizable) gtk_widget_set_size_request(GTK_WIDGET(w), width, height);
    // A position is applied only when both coordinates are given; a lone x or y is ignored.
    if (options.x && options.y) gtk_window_move(w, logical(*options.x), logical(*options.y));
    if (icon) {
        if (auto pixbuf = pixbuf_from_icon(*icon)) gtk_window_set_icon(w, pixbuf.get());
    }
    if (options.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(w));
        // Without an RGBA visual the default visual stays, but the window is still app-paintable
        // and cleared by the draw handler.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
            gtk_widget_set_visual(GTK_WIDGET(w), visual);
        gtk_widget_set_app_paintable(GTK_WIDGET(w), TRUE);
        // Lives as long as the window itself: no holder needed.
        g_signal_connect(w, "draw", G_CALLBACK(clear_to_transparent), nullptr);
    }
    return window;
}

void show_window_at(GtkWindow* window, std::optional<int> x, std::optional<int> y) {
    // Moving happens before showing, so the window is mapped at the requested place. These
    // coordinates are used as given, with no rounding.
    if (x && y) gtk_window_move(window, *x, *y);
    gtk_widget_show_all(GTK_WIDGET(window));
}

bool begin_pointer_move(GtkWindow* window, const std::optional<PointerPress>& press) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // Nothing starts, and false is returned, when there is no pointer or when button 1 is not held
    // at the moment of the check.
    if (!pointer) return false;
    GdkModifierType buttons{};
    gdk_device_get_state(pointer, gdk_get_default_root_window(), nullptr, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK)) return false;
    // A recorded press supplies the drag's origin and timestamp; otherwise the pointer's current
    // position and GDK_CURRENT_TIME are used.
    if (press) {
        gtk_window_begin_move_drag(window, 1, press->root_x, press->root_y, press->time);
    } else {
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
    }
    return true;
}

WindowState read_window_state(GtkWindow* window, const WindowOptions& options) {
    GtkWidget* widget = GTK_WIDGET(window);
    const int scale = gtk_widget_get_scale_factor(widget);
    WindowState state;
    state.label = options.label;
    if (const char* title = gtk_window_get_title(window)) state.title = title;
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &width, &height);
    // GTK reports logical pixels, and these are scaled to device pixels: at scale 2 an 800x600
    // window at (10, 20) reads as 1600x1200 at (20, 40). Negative sizes are clamped to 0 first.
    state.x = x * scale;
    state.y = y * scale;
    state.width = static_cast<std::uint32_t>(std::max(width, 0) * scale);
    state.height = static_cast<std::uint32_t>(std::max(height, 0) * scale);
    state.scale_factor = scale;
    state.visible = gtk_widget_get_visible(widget);
    state.focused = gtk_window_is_active(window);
    state.decorated = gtk_window_get_decorated(window);
    state.resizable = gtk_window_get_resizable(window);
    // The maximizable and minimizable flags come from the options, not from the window.
    state.maximizable = options.maximizable;
    state.minimizable = options.minimizable;
    state.closable = gtk_window_get_deletable(window);
    state.always_on_top = options.always_on_top;
    // Flags are read only once the window is realized; before that, maximized, minimized and
    // fullscreen stay as WindowState sets them. always_on_top starts from the options and can only
    // be raised by the ABOVE flag, never lowered.
    if (GdkWindow* gdk_window = gtk_widget_get_window(widget)) {
        const GdkWindowState flags = gdk_window_get_state(gdk_window);
        state.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
        state.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
        state.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
        if (flags & GDK_WINDOW_STATE_ABOVE) state.always_on_top = true;
    }
    state.enabled = gtk_widget_get_sensitive(widget);
    return state;
}

}  // namespace host::gtk
