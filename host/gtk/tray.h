// The tray icon (an XEmbed status icon) with its menu and handlers.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "host/gtk/gobject_ptr.h"
#include "host/gtk/menu.h"
#include "host/host.h"
#include "manifest/app_manifest.h"

namespace host::gtk {

class TrayIcon {
public:
    // `handle` gives the handlers their host; it is taken when an event
    // arrives. `name` identifies the icon to the tray (its window's class).
    TrayIcon(std::string id, const std::string& name, const manifest::TrayEntry& entry,
             const std::optional<manifest::BuiltInIcon>& icon, std::function<HostHandle()> handle);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();

    const std::string& id() const { return id_; }
    // Replaces the menu (none: no menu at all).
    void set_menu(std::optional<Menu> menu);
    void on_menu_event(MenuEventHandler handler) { menu_handler_ = std::move(handler); }
    void on_icon_event(TrayIconEventHandler handler) { icon_handler_ = std::move(handler); }
    bool embedded() const;
    // Writes one line on standard error if no system tray has taken the icon
    // `milliseconds` from now. The icon still embeds when a tray starts later.
    void expect_tray_within(unsigned milliseconds);
    // The toolkit's status icon behind it, to read back what it shows.
    GtkStatusIcon* status_icon() const { return icon_.get(); }

private:
    static gboolean on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);
    static void on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer self);
    static gboolean on_query_tooltip(GtkStatusIcon*, gint x, gint y, gboolean keyboard,
                                     GtkTooltip*, gpointer self);

    void emit_icon_event(TrayIconEvent::Kind kind, MouseButton button, double x, double y);
    void popup(guint button, guint32 time);
    void cancel_pending_popup();

    std::string id_;
    bool left_click_opens_menu_ = true;
    std::function<HostHandle()> handle_;
    MenuEventHandler menu_handler_;
    TrayIconEventHandler icon_handler_;
    GObjectPtr<GtkStatusIcon> icon_;
    std::unique_ptr<NativeMenu> menu_;
    unsigned pending_popup_ = 0;
    unsigned tray_check_ = 0;
    std::vector<SignalConnection> signals_;
};

}  // namespace host::gtk
