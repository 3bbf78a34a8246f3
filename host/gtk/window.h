// Top-level windows: made from the host's window options, and what can be
// read back from them.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "host/gtk/gobject_ptr.h"
#include "host/host.h"
#include "manifest/app_manifest.h"

namespace host::gtk {

// A configured, not yet shown top-level window: title, inner size, position,
// frame, keep-above, taskbar and pager hints, icon, and for a transparent
// window the screen's RGBA visual and a transparent background.
GObjectPtr<GtkWindow> make_window(const WindowOptions& options,
                                  const std::optional<manifest::BuiltInIcon>& icon);

// A picture from straight RGBA bytes; the bytes must outlive it.
GObjectPtr<GdkPixbuf> pixbuf_from_icon(const manifest::BuiltInIcon& icon);

// Shows the window at (x, y) (logical px): window managers may re-place a
// window that is mapped again, so it is moved back first.
void show_window_at(GtkWindow* window, std::optional<int> x, std::optional<int> y);

// A press of the primary button: where (screen, logical px) and when.
struct PointerPress {
    int root_x = 0;
    int root_y = 0;
    std::uint32_t time = 0;
};

// Lets the window manager move the window with the pointer while the primary
// button stays down, from `press` (or the pointer's position without one).
// False when the button is no longer down.
bool begin_pointer_move(GtkWindow* window, const std::optional<PointerPress>& press);

// Position, size and flags of the window; `options` gives what GTK cannot
// tell back.
WindowState read_window_state(GtkWindow* window, const WindowOptions& options);

}  // namespace host::gtk
