/*
 * Rebuilds the tray icon's menu from the current visibility flags, holding the AppState lock for
 * the whole call. A table of deferred makers creates the ten entries in display order, so the
 * check states are read only while the lock is held. The first failed maker, or a failed menu
 * build, returns its status before any tray is looked up.
 */
#include "shell/tray_menu.h"

#include <functional>
#include <vector>

#include "shell/app_state.h"

namespace shell {

host::Status update_tray_menu(const host::HostHandle& handle) {
    const AppStateGuard state = lock_app_state(handle);

    using Make = std::function<host::Result<host::MenuEntry>()>;
    // Each lambda captures the handle and the lock guard by reference and runs only when the loop
    // below calls it.
    const Make steps[] = {
        [&] { return handle.menu_item("load", "Load Bouquet (.petrune)", true); },
        [&] { return handle.separator(); },
        [&] { return handle.check_menu_item("toggle_vase", "Show Vase & Flowers", true, state->vase_visible); },
        [&] { return handle.check_menu_item("toggle_stuffie", "Show Stuffie", true, state->stuffie_visible); },
        [&] { return handle.check_menu_item("toggle_card", "Show Card", true, state->card_visible); },
        [&] { return handle.separator(); },
        [&] { return handle.menu_item("minimize", "Minimize to Tray", true); },
        [&] { return handle.menu_item("show_all", "Show All", true); },
        [&] { return handle.separator(); },
        [&] { return handle.menu_item("close", "Close", true); },
    };

    // Entries are made in menu order; the first failure drops those made.
    std::vector<host::MenuEntry> entries;
    entries.reserve(std::size(steps));
    for (const Make& make : steps) {
        auto entry = make();
        if (!entry) return entry.status();
        entries.push_back(std::move(*entry));
    }

    auto menu = handle.menu(std::move(entries));
    if (!menu) return menu.status();

    const auto tray = handle.tray_by_id(kTrayId);
    // With no tray under kTrayId, the built menu is discarded and the call still reports success.
    if (!tray) return host::Status::success();
    return tray->set_menu(std::move(*menu));
}

}  // namespace shell
