// A platform without a desktop: windows are records, and what the modules
// ask of it is written down.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::testing {

// Answers every query from its public fields, so a test can set monitors or edit a window's fields
// directly before calling a module. The window actions only check that the label exists and then
// append a line to `actions`.
class FakePlatform : public Platform {
public:
    StateStore store;
    // Keyed by label. `std::less<>` lets `has_window` and `window_state` look up a `string_view`
    // without building a `std::string`.
    std::map<std::string, WindowState, std::less<>> windows;
    std::vector<Monitor> monitors;

    // Guards only `actions`, through `record` and `recorded`. The maps and vectors above are read
    // and written without it.
    std::mutex mutex;
    std::vector<std::string> actions;  // "show vase", "start_dragging card", "emit e {..}"

    void record(std::string what) {
        std::lock_guard lock(mutex);
        actions.push_back(std::move(what));
    }
    // Returns a copy taken under the lock, so a test can inspect it while another thread may still
    // be recording.
    std::vector<std::string> recorded() {
        std::lock_guard lock(mutex);
        return actions;
    }

    StateStore& state() override { return store; }
    Result<std::vector<Monitor>> available_monitors() override { return monitors; }
    // Keeps only the label and title. Calling again with the same label replaces the earlier
    // state, which drops any position or size a test had set.
    Status create_window(const WindowOptions& o) override {
        WindowState state;
        state.label = o.label;
        state.title = o.title;
        windows[o.label] = state;
        return {};
    }
    bool has_window(std::string_view label) override { return windows.contains(label); }
    // Shared by the five window actions. An unknown label fails with "no window <label>" and
    // records nothing; a known one records, say, "show vase".
    Status act(std::string_view what, std::string_view label) {
        if (!has_window(label)) return Status::failure("no window " + std::string(label));
        record(std::string(what) + " " + std::string(label));
        return {};
    }
    Status show_window(std::string_view l) override { return act("show", l); }
    Status hide_window(std::string_view l) override { return act("hide", l); }
    Status set_window_focus(std::string_view l) override { return act("focus", l); }
    Status start_dragging(std::string_view l) override { return act("start_dragging", l); }
    Status request_close(std::string_view l) override { return act("close", l); }
    // Returns a copy, so changing the result leaves the fake untouched; tests edit `windows`
    // instead.
    std::optional<WindowState> window_state(std::string_view label) override {
        auto it = windows.find(label);
        if (it == windows.end()) return std::nullopt;
        return it->second;
    }
    // Labels come out in the map's sorted order: after `add_widget_windows` that is card, stuffie,
    // vase, not the order they were made.
    std::vector<std::string> window_labels() override {
        std::vector<std::string> out;
        for (const auto& [label, state] : windows) out.push_back(label);
        return out;
    }
    Result<MenuEntry> make_menu_entry(MenuEntry e) override { return e; }
    Result<Menu> make_menu(std::vector<MenuEntry> e) override { return Menu{"m", std::move(e)}; }
    // There is never a tray, so tray calls succeed and their handlers are dropped without ever
    // being called.
    bool has_tray(std::string_view) override { return false; }
    Status set_tray_menu(std::string_view, std::optional<Menu>) override { return {}; }
    void on_tray_menu_event(std::string_view, MenuEventHandler) override {}
    void on_tray_icon_event(std::string_view, TrayIconEventHandler) override {}
    // Unlike `act`, `emit` and `emit_to` never fail and never check that a target window exists.
    Status emit(std::string_view event, std::string payload) override {
        record("emit " + std::string(event) + " " + payload);
        return {};
    }
    Status emit_to(std::string_view target, std::string_view event, std::string payload) override {
        record("emit_to " + std::string(target) + " " + std::string(event) + " " + payload);
        return {};
    }
    void exit(int) override {}
    // Always fails, so code needing resource files takes its error path.
    Result<std::filesystem::path> resource_dir() override { return Error{"none"}; }
};

// Adds the three widget windows.
inline void add_widget_windows(FakePlatform& p) {
    // Each label is also its title. The `Status` is discarded because `create_window` here always
    // succeeds.
    for (const char* label : {"vase", "stuffie", "card"}) {
        WindowOptions o;
        o.label = o.title = label;
        (void)p.create_window(o);
    }
}

}  // namespace host::testing
