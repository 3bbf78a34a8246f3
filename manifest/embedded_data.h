// Constant data generated from the source tree when the program is built.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace manifest::embedded {

// The 16 x 16 image of icons/icon.ico as straight RGBA, rows from the top.
std::span<const std::uint8_t> icon_rgba();
inline constexpr std::uint32_t kIconWidth = 16;
inline constexpr std::uint32_t kIconHeight = 16;

// The host's page scripts (host/bridge/), in injection order.
std::string_view host_bridge_main_script();
std::string_view dialog_bridge_script();
std::string_view fs_bridge_script();
std::string_view shell_bridge_script();

}  // namespace manifest::embedded
