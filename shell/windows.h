// The three widget windows: their fixed table, where they go on the screen,
// and showing or hiding one by label.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "manifest/settings.h"

namespace shell {

using manifest::kProductName;

// One row of the window table. Offsets are subtracted from the logical
// screen width and height.
struct WidgetWindow {
    std::string_view label;
    std::string_view url;
    std::string_view title;
    std::int32_t width, height;
    std::int32_t right_offset, bottom_offset;
    bool taskbar_entry;
};

inline constexpr std::array<WidgetWindow, 3> kWidgetWindows{{
    {"vase", "index.html?type=vase", kProductName, 450, 550, 470, 610, true},
    {"stuffie", "index.html?type=stuffie", "Stuffie", 250, 280, 260, 340, false},
    {"card", "index.html?type=card", "Card", 220, 280, 700, 340, false},
}};

struct ScreenSize {
    std::int32_t width, height;
    bool operator==(const ScreenSize&) const = default;
};

// physical ÷ scale, truncated toward zero into int32 with saturation; NaN
// gives 0.
std::int32_t logical_extent(std::uint32_t physical, double scale_factor);

// The logical size of the first monitor listed, or 1920 × 1080 without one.
ScreenSize logical_screen(const std::vector<host::Monitor>& monitors);

// The options of one row on a screen of that logical size.
host::WindowOptions window_options(const WidgetWindow& row, ScreenSize screen);

// Creates vase, stuffie and card in that order; the first host error stops it.
host::Status create_windows(const host::HostHandle& handle);

// Shows or hides the window with that label; a missing window or a failure
// is ignored.
void set_window_visible(const host::HostHandle& handle, std::string_view label, bool visible);

}  // namespace shell
