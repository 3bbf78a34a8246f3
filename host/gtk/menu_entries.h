// Checks of menu entries before any native menu is made from them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace host::gtk {

// The entry itself when it can become a native menu entry: a separator has
// no id and no text, an item or check item has an id.
Result<MenuEntry> validate_menu_entry(MenuEntry entry);

// A menu of the checked entries, with the host's id "menu-<serial>".
Result<Menu> assemble_menu(std::vector<MenuEntry> entries, std::uint64_t serial);

}  // namespace host::gtk
