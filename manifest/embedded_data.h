// Constant data generated from the source tree when the program is built.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "manifest/resource_table.h"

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

// The tables behind prepare_resource_table(): the rows in their fixed order
// ("/index.html" first, then the pictures as tools/embed/pictures.txt lists
// them), the index over them, and the pages' inline-script hashes.
std::span<const ResourceEntry> resource_entries();
PathIndex resource_index();
std::span<const PageHashes> page_script_hashes();

}  // namespace manifest::embedded
