#include "host/gtk/menu.h"

namespace host::gtk {

NativeMenu::NativeMenu(const Menu& menu, MenuActivated on_activate)
    : on_activate_(std::move(on_activate)),
      menu_(GObjectPtr<GtkMenu>::ref_sink(GTK_MENU(gtk_menu_new()))) {
    for (const MenuEntry& entry : menu.entries) {
        GtkWidget* widget = nullptr;
        switch (entry.kind) {
            case MenuEntry::Kind::separator:
                widget = gtk_separator_menu_item_new();
                break;
            case MenuEntry::Kind::item:
                // Labels are literal: no mnemonic, so "&" and "_" show as written.
                widget = gtk_menu_item_new_with_label(entry.text.c_str());
                break;
            case MenuEntry::Kind::check_item:
                widget = gtk_check_menu_item_new_with_label(entry.text.c_str());
                // Set before the handler is connected, so that it is not run.
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), entry.checked);
                break;
        }
        if (entry.kind != MenuEntry::Kind::separator) {
            gtk_widget_set_sensitive(widget, entry.enabled);
            items_.push_back(std::make_unique<Item>(Item{entry.id, &on_activate_}));
            // The menu and its items live no longer than this object.
            g_signal_connect(widget, "activate", G_CALLBACK(on_item_activate), items_.back().get());
        }
        gtk_widget_show(widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_.get()), widget);
    }
}

NativeMenu::~NativeMenu() {
    // Destroying the menu disconnects its items' handlers before the items'
    // data goes.
    if (menu_) gtk_widget_destroy(GTK_WIDGET(menu_.get()));
}

void NativeMenu::on_item_activate(GtkMenuItem*, gpointer data) {
    const auto& item = *static_cast<Item*>(data);
    // Copied: the handler may replace the menu that holds the item.
    const std::string id = item.id;
    const MenuActivated handler = *item.on_activate;
    if (handler) handler(id);
}

}  // namespace host::gtk
