// What the tray menu, the tray icon and the windows' events (close requests,
// pages started again) do.
#pragma once

#include "host/host.h"

namespace shell {

void handle_tray_menu_event(const host::HostHandle& handle, const host::MenuEvent& event);
void handle_tray_icon_event(const host::HostHandle& handle, const host::TrayIconEvent& event);
void handle_window_event(const host::Window& window, host::WindowEvent& event);

// Shows every window whose flag is set, in table order, with the lock held.
void show_wanted_windows(const host::HostHandle& handle);

// The callables handed to the host.
struct tray_menu_callback {
    void operator()(const host::HostHandle& handle, const host::MenuEvent& event) const {
        handle_tray_menu_event(handle, event);
    }
};

struct tray_icon_callback {
    host::HostHandle handle;
    void operator()(const host::Tray& /*tray*/, const host::TrayIconEvent& event) const {
        handle_tray_icon_event(handle, event);
    }
};

struct window_event_callback {
    void operator()(const host::Window& window, host::WindowEvent& event) const {
        handle_window_event(window, event);
    }
};

}  // namespace shell
