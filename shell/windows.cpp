/*
 * Turns the fixed window table into host window options placed from the bottom-right corner of the
 * first monitor's logical size, then creates the windows in table order. logical_extent and
 * logical_screen derive that size; window_options fixes every style flag the same way for all
 * rows, and only the taskbar flag differs per row.
 */
#include "shell/windows.h"

#include <cmath>
#include <limits>
#include <string>

namespace shell {

namespace {

// a - b in 32-bit two's-complement arithmetic.
std::int32_t sub32(std::int32_t a, std::int32_t b) {
    // Unsigned subtraction wraps instead of overflowing a signed int; for example, 1920 - 470
    // gives x = 1450 for the vase.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t logical_extent(std::uint32_t physical, double scale_factor) {
    // With a scale of 0, a nonzero width gives +inf and saturates to the maximum, while 0 / 0
    // gives NaN and returns 0.
    const double q = static_cast<double>(physical) / scale_factor;
    if (std::isnan(q)) return 0;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Both limits are exactly representable as doubles, so these comparisons clamp without
    // rounding at the edges.
    if (q <= static_cast<double>(lo)) return lo;
    if (q >= static_cast<double>(hi)) return hi;
    // Past the two checks, q is strictly inside the int32 range, so the conversion is defined.
    return static_cast<std::int32_t>(q);  // truncates toward zero
}

ScreenSize logical_screen(const std::vector<host::Monitor>& monitors) {
    // This default is used only when the host lists no monitors at all.
    if (monitors.empty()) return {1920, 1080};
    const host::Monitor& first = monitors.front();
    return {logical_extent(first.width, first.scale_factor),
            logical_extent(first.height, first.scale_factor)};
}

host::WindowOptions window_options(const WidgetWindow& row, ScreenSize screen) {
    host::WindowOptions o;
    o.label = std::string(row.label);
    o.url = std::string(row.url);
    o.title = std::string(row.title);
    o.width = static_cast<double>(row.width);
    o.height = static_cast<double>(row.height);
    o.x = static_cast<double>(sub32(screen.width, row.right_offset));
    o.y = static_cast<double>(sub32(screen.height, row.bottom_offset));
    o.transparent = true;
    o.decorations = false;
    o.always_on_top = true;
    o.resizable = false;
    o.maximizable = false;
    o.minimizable = true;
    o.closable = true;
    o.shadow = false;
    // Only the vase row asks for a taskbar entry, so stuffie and card stay out of the taskbar.
    o.skip_taskbar = !row.taskbar_entry;
    o.zoom_hotkeys = false;
    o.visible = true;
    o.focused = true;
    return o;
}

host::Status create_windows(const host::HostHandle& handle) {
    auto monitors = handle.available_monitors();
    if (!monitors) return monitors.status();
    const ScreenSize screen = logical_screen(*monitors);
    for (const WidgetWindow& row : kWidgetWindows) {
        if (host::Status made = handle.create_window(window_options(row, screen)); !made) return made;
    }
    return host::Status::success();
}

void set_window_visible(const host::HostHandle& handle, std::string_view label, bool visible) {
    const auto window = handle.get_window(label);
    if (!window) return;
    const host::Status done = visible ? window->show() : window->hide();
    (void)done;  // showing and hiding are best effort
}

}  // namespace shell
