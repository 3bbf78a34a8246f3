/*
 * Checks host menu entries one at a time and builds a Menu from them, giving up at the first entry
 * that fails its check.
 */
#include "host/gtk/menu_entries.h"

#include <string>

namespace host::gtk {

Result<MenuEntry> validate_menu_entry(MenuEntry entry) {
    // A separator may carry no id, no text and no check mark; an item or check item needs an id,
    // and only a check item may be checked.
    if (entry.kind == MenuEntry::Kind::separator) {
        if (!entry.id.empty() || !entry.text.empty())
            return Error{"a menu separator has no id and no text"};
        if (entry.checked) return Error{"a menu separator cannot be checked"};
        return entry;
    }
    if (entry.id.empty()) return Error{"a menu item needs an id"};
    if (entry.kind == MenuEntry::Kind::item && entry.checked)
        return Error{"menu item \"" + entry.id + "\" is not a check item and cannot be checked"};
    return entry;
}

Result<Menu> assemble_menu(std::vector<MenuEntry> entries, std::uint64_t serial) {
    Menu menu{"menu-" + std::to_string(serial), {}};
    menu.entries.reserve(entries.size());
    // The first failing entry ends the whole build, so no partial menu is ever returned; with
    // serial 7 a valid list becomes menu "menu-7".
    for (auto& entry : entries) {
        auto checked = validate_menu_entry(std::move(entry));
        if (!checked) return Error{checked.error()};
        menu.entries.push_back(std::move(checked.value()));
    }
    return menu;
}

}  // namespace host::gtk
