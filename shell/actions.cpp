/*
 * Routes tray menu items, tray icon double clicks and window events to the AppState visibility
 * flags and to the windows themselves. Flags are changed only with the AppState lock held. toggle
 * shows or hides its window after that lock is released, while show_wanted_windows shows windows
 * with the lock still held. A page that started again is given back its last drawn arrangement. A
 * close request ends the program for the vase window; any other window is hidden instead, its flag
 * is cleared and the tray menu is rebuilt.
 */
#include "shell/actions.h"

#include <string_view>

#include "shell/app_state.h"
#include "shell/loading.h"
#include "shell/sent_bouquet.h"
#include "shell/tray_menu.h"
#include "shell/windows.h"

namespace shell {

namespace {

// Turns one flag over with the lock held; the window follows after release.
void toggle(const host::HostHandle& handle, bool AppState::*flag, std::string_view label) {
    bool now = false;
    {
        // The flag is read and written under one lock, so two quick toggles flip it twice rather
        // than both reading the same old value.
        const AppStateGuard state = lock_app_state(handle);
        now = !((*state).*flag);
        (*state).*flag = now;
    }
    set_window_visible(handle, label, now);
}

void open_bouquet_dialog(const host::HostHandle& handle) {
    const auto dialogs = handle.state<host::DialogService>();
    host::FileDialogRequest request = dialogs->file_request();
    request.title = "Open Bouquet";
    request.filters = {{"Petrune Bouquet", {"petrune"}}};
    dialogs->pick_file(std::move(request), handle, on_file_picked);
}

}  // namespace

void show_wanted_windows(const host::HostHandle& handle) {
    const AppStateGuard state = lock_app_state(handle);
    if (state->vase_visible) set_window_visible(handle, "vase", true);
    if (state->stuffie_visible) set_window_visible(handle, "stuffie", true);
    if (state->card_visible) set_window_visible(handle, "card", true);
}

void handle_tray_menu_event(const host::HostHandle& handle, const host::MenuEvent& event) {
    const std::string_view id = event.id;
    if (id == "load") {
        open_bouquet_dialog(handle);
    } else if (id == "toggle_vase") {
        toggle(handle, &AppState::vase_visible, "vase");
    } else if (id == "toggle_stuffie") {
        toggle(handle, &AppState::stuffie_visible, "stuffie");
    } else if (id == "toggle_card") {
        toggle(handle, &AppState::card_visible, "card");
    } else if (id == "minimize") {
        // Minimize hides all three windows but leaves their flags set, so show_all or a double
        // click brings back exactly the windows still wanted.
        for (const char* label : {"vase", "stuffie", "card"}) set_window_visible(handle, label, false);
    } else if (id == "show_all") {
        show_wanted_windows(handle);
    } else if (id == "close") {
        handle.exit(0);
    }
}

void handle_tray_icon_event(const host::HostHandle& handle, const host::TrayIconEvent& event) {
    if (event.kind != host::TrayIconEvent::Kind::double_click) return;
    show_wanted_windows(handle);
}

void handle_window_event(const host::Window& window, host::WindowEvent& event) {
    if (event.kind == host::WindowEvent::Kind::page_restarted) {
        resend_bouquet(window.handle(), window.label());
        return;
    }
    if (event.kind != host::WindowEvent::Kind::close_requested) return;
    const host::HostHandle& handle = window.handle();
    if (window.label() == "vase") {
        handle.exit(0);
        return;
    }
    // The close is cancelled and the window is only hidden, so the tray can show it again.
    // Clearing its flag keeps show_all from bringing it back until it is toggled on.
    event.prevent_close();
    const host::Status hidden = window.hide();
    (void)hidden;
    {
        const AppStateGuard state = lock_app_state(handle);
        if (window.label() == "card") state->card_visible = false;
        if (window.label() == "stuffie") state->stuffie_visible = false;
    }
    // The menu is rebuilt after the guard's scope has ended, so the lock is not held during the
    // rebuild.
    const host::Status rebuilt = update_tray_menu(handle);
    (void)rebuilt;  // the tray keeps its previous menu
}

}  // namespace shell
