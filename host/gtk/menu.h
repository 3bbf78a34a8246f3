// Native menus made from the host's menu records.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/gtk/gobject_ptr.h"
#include "host/host.h"

namespace host::gtk {

using MenuActivated = std::function<void(const std::string& id)>;

// A GtkMenu and what its items' handlers need; the items hand their id to
// `on_activate` when chosen.
class NativeMenu {
public:
    NativeMenu(const Menu& menu, MenuActivated on_activate);
    NativeMenu(const NativeMenu&) = delete;
    NativeMenu& operator=(const NativeMenu&) = delete;
    ~NativeMenu();

    GtkMenu* menu() const { return menu_.get(); }

private:
    struct Item {
        std::string id;
        const MenuActivated* on_activate;
    };
    static void on_item_activate(GtkMenuItem*, gpointer item);

    MenuActivated on_activate_;
    std::vector<std::unique_ptr<Item>> items_;
    GObjectPtr<GtkMenu> menu_;
};

}  // namespace host::gtk
