/*
 * Lists the default display's monitors, scaling each one's logical GDK geometry by its own scale
 * factor so that positions and sizes come out in physical pixels.
 */
#include "host/gtk/monitors.h"

#include <gtk/gtk.h>

#include <string>

namespace host::gtk {

Result<std::vector<Monitor>> list_monitors() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return Error{"no display is open"};
    std::vector<Monitor> monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        // A missing monitor is skipped, so the list can be shorter than the count.
        if (!monitor) continue;
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        Monitor m;
        if (const char* model = gdk_monitor_get_model(monitor)) m.name = model;
        // A logical area at x 1280, 1280 by 800, with scale 2 becomes x 2560, 2560 by 1600.
        m.x = area.x * scale;
        m.y = area.y * scale;
        // A negative size is clamped to 0 before the cast, so it cannot wrap to a huge unsigned
        // value.
        m.width = static_cast<std::uint32_t>(std::max(area.width, 0) * scale);
        m.height = static_cast<std::uint32_t>(std::max(area.height, 0) * scale);
        m.scale_factor = scale;
        monitors.push_back(std::move(m));
    }
    return monitors;
}

}  // namespace host::gtk
