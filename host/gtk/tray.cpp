#include "host/gtk/tray.h"

#include <gdk/gdkx.h>

#include <cstdio>

#include "host/gtk/main_loop.h"
#include "host/gtk/tray_clicks.h"
#include "host/gtk/window.h"

namespace host::gtk {

namespace {

// Gives the icon's window (the tray's embedded client) its class, in place.
// The status icon's own naming destroys the window it has already offered
// to the tray and makes a new one while the tray is still embedding the
// first: the toolkit then reports an unbalanced update count at the map,
// and for a while the tray may hold an unnamed icon.
void name_icon_window(GtkStatusIcon* icon, const std::string& name) {
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* window =
        gdk_x11_window_lookup_for_display(GDK_X11_DISPLAY(display), gtk_status_icon_get_x11_window_id(icon));
    if (!window) return;
    // WM_CLASS: the instance and the class, each ended by a NUL.
    const std::string value = name + '\0' + name + '\0';
    gdk_property_change(window, gdk_atom_intern_static_string("WM_CLASS"),
                        gdk_atom_intern_static_string("STRING"), 8, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(value.data()), static_cast<gint>(value.size()));
}

}  // namespace

TrayIcon::TrayIcon(std::string id, const std::string& name, const manifest::TrayEntry& entry,
                   const std::optional<manifest::BuiltInIcon>& icon, std::function<HostHandle()> handle)
    : id_(std::move(id)), left_click_opens_menu_(entry.left_click_opens_menu), handle_(std::move(handle)) {
    GObjectPtr<GdkPixbuf> pixbuf;
    if (icon) pixbuf = pixbuf_from_icon(*icon);
    icon_ = GObjectPtr<GtkStatusIcon>::adopt(pixbuf ? gtk_status_icon_new_from_pixbuf(pixbuf.get())
                                                     : gtk_status_icon_new_from_icon_name("image-missing"));
    name_icon_window(icon_.get(), name);
    if (entry.tooltip) gtk_status_icon_set_tooltip_text(icon_.get(), entry.tooltip->c_str());
    if (entry.title) gtk_status_icon_set_title(icon_.get(), entry.title->c_str());
    signals_.push_back(
        connect_signal(icon_.get(), "button-press-event", G_CALLBACK(on_button_press), this));
    signals_.push_back(connect_signal(icon_.get(), "popup-menu", G_CALLBACK(on_popup_menu), this));
    signals_.push_back(
        connect_signal(icon_.get(), "query-tooltip", G_CALLBACK(on_query_tooltip), this));
    gtk_status_icon_set_visible(icon_.get(), TRUE);
}

TrayIcon::~TrayIcon() {
    cancel_pending_popup();
    cancel_timeout(tray_check_);
}

bool TrayIcon::embedded() const { return gtk_status_icon_is_embedded(icon_.get()); }

void TrayIcon::expect_tray_within(unsigned milliseconds) {
    cancel_timeout(tray_check_);
    tray_check_ = add_timeout(milliseconds, [this] {
        tray_check_ = 0;  // the source ends by itself
        if (!embedded())
            std::fputs("florivex: no system tray was found; the tray icon appears as soon as one starts\n", stderr);
    });
}

void TrayIcon::set_menu(std::optional<Menu> menu) {
    std::unique_ptr<NativeMenu> old = std::move(menu_);
    if (menu) {
        menu_ = std::make_unique<NativeMenu>(*menu, [this](const std::string& item_id) {
            if (!menu_handler_) return;
            const MenuEventHandler handler = menu_handler_;
            handler(handle_(), MenuEvent{item_id});
        });
    }
    // The old menu may be the one whose item is being activated right now.
    release_later(std::move(old));
}

void TrayIcon::emit_icon_event(TrayIconEvent::Kind kind, MouseButton button, double x, double y) {
    if (!icon_handler_) return;
    const TrayIconEventHandler handler = icon_handler_;
    TrayIconEvent event{kind, id_, button, x, y};
    handler(Tray(handle_(), id_), event);
}

void TrayIcon::cancel_pending_popup() {
    cancel_timeout(pending_popup_);
    pending_popup_ = 0;
}

void TrayIcon::popup(guint button, guint32 time) {
    cancel_pending_popup();
    if (!menu_) return;
    gtk_menu_popup(menu_->menu(), nullptr, nullptr, gtk_status_icon_position_menu, icon_.get(),
                   button, time);
}

gboolean TrayIcon::on_button_press(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    auto& tray = *static_cast<TrayIcon*>(self);
    TrayPress press = TrayPress::single;
    if (event->type == GDK_2BUTTON_PRESS)
        press = TrayPress::double_press;
    else if (event->type == GDK_3BUTTON_PRESS)
        press = TrayPress::triple_press;
    else if (event->type != GDK_BUTTON_PRESS)
        return FALSE;
    const TrayPressOutcome outcome = tray_press_outcome(press, event->button, tray.left_click_opens_menu_);
    using Popup = TrayPressOutcome::Popup;
    switch (outcome.popup) {
        case Popup::none: break;
        case Popup::cancel_pending: tray.cancel_pending_popup(); break;
        case Popup::after_double_click_time: {
            tray.cancel_pending_popup();
            gint double_click_ms = 400;
            g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &double_click_ms, nullptr);
            tray.pending_popup_ = add_timeout(static_cast<unsigned>(double_click_ms), [&tray] {
                tray.pending_popup_ = 0;  // the source ends by itself
                tray.popup(0, gtk_get_current_event_time());
            });
            break;
        }
    }
    // The handler may replace the menu, but never the tray icon itself.
    if (outcome.event) tray.emit_icon_event(*outcome.event, outcome.button, event->x_root, event->y_root);
    return outcome.consumed;
}

void TrayIcon::on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer self) {
    // Reached from the keyboard (a press of button 3 is handled above).
    static_cast<TrayIcon*>(self)->popup(button, time);
}

gboolean TrayIcon::on_query_tooltip(GtkStatusIcon*, gint x, gint y, gboolean keyboard, GtkTooltip*,
                                    gpointer self) {
    // The pointer resting on the icon stands for a move over it.
    if (!keyboard) static_cast<TrayIcon*>(self)->emit_icon_event(TrayIconEvent::Kind::move, MouseButton::left, x, y);
    return FALSE;  // the toolkit shows the tooltip text as usual
}

}  // namespace host::gtk
