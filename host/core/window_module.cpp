// The window module: what a page may learn about the windows, and the few
// things it may do to its own.
#include <optional>

#include "host/core/arguments.h"
#include "host/core/call_errors.h"
#include "host/core/core_modules.h"
#include "host/core/table_module.h"

namespace host {

namespace {

// Nests position and size as objects, for instance
// {"name":…,"position":{"x":0,"y":0},"size":{"width":…,"height":…},"scaleFactor":1}.
nlohmann::json monitor_json(const Monitor& m) {
    return {{"name", m.name},
            {"position", {{"x", m.x}, {"y", m.y}}},
            {"size", {{"width", m.width}, {"height", m.height}}},
            {"scaleFactor", m.scale_factor}};
}

// The window a query names with `label`, the caller's own when none is given.
std::optional<std::string> target_label(const OperationCall& call) {
    // A label of the wrong type fails the call through check, and nullopt tells the caller to
    // stop. A missing label falls back to the caller's window.
    auto label = optional_text_argument(call.args, call.key, "label");
    if (!call.check(label)) return std::nullopt;
    return label->value_or(call.caller.window_label);
}

// Answers `answer(state)` for the named window.
template <class F>
Operation query(F answer) {
    return [answer](const OperationCall& call) {
        auto label = target_label(call);
        if (!label) return;
        // A label that names no window answers with no_window, not with nulls.
        auto state = call.handle.platform().window_state(*label);
        if (!state) {
            call.fail(call_errors::no_window(*label));
            return;
        }
        call.ok(answer(*state));
    };
}

// A query that answers one boolean member of WindowState, picked by member pointer, so each is_*
// operation below takes one line.
Operation flag(bool WindowState::*field) {
    return query([field](const WindowState& s) { return nlohmann::json(s.*field); });
}

// Acts on the caller's own window only: a page may not move or close
// another window, whatever label it names.
template <class F>
Operation own_window(F act) {
    return [act](const OperationCall& call) {
        auto label = target_label(call);
        if (!label) return;
        // The label is still read, so naming another window fails with not_own_window instead of
        // quietly acting on the caller's. Naming one's own label explicitly is allowed.
        if (*label != call.caller.window_label) {
            call.fail(call_errors::not_own_window(call.key));
            return;
        }
        call.answer(act(call.handle.platform(), call.caller.window_label));
    };
}

template <class Pick>
Operation monitors(Pick pick) {
    return [pick](const OperationCall& call) {
        // A failure to list the monitors answers with its error, and pick never runs.
        auto all = call.handle.platform().available_monitors();
        if (!call.check(all)) return;
        pick(call, *all);
    };
}

// Finds the first monitor whose rectangle holds the point, with the right and bottom edges
// excluded. The sums are 64-bit, so a monitor near the int32 limit cannot overflow. Returns null
// when no monitor holds the point.
const Monitor* monitor_holding(const std::vector<Monitor>& all, std::int32_t x, std::int32_t y) {
    for (const Monitor& m : all)
        if (x >= m.x && y >= m.y && x < m.x + std::int64_t(m.width) && y < m.y + std::int64_t(m.height))
            return &m;
    return nullptr;
}

}  // namespace

// Read-only queries may name any window, the five actions are limited to the caller's own window,
// and the monitor operations need no window.
std::unique_ptr<Module> window_module() {
    OperationTable ops;
    auto size = [](const WindowState& s) { return nlohmann::json{{"width", s.width}, {"height", s.height}}; };
    auto position = [](const WindowState& s) { return nlohmann::json{{"x", s.x}, {"y", s.y}}; };
    // The host knows one size and one position per window; without
    // decorations inner and outer agree.
    ops["inner_size"] = query(size);
    ops["outer_size"] = query(size);
    ops["inner_position"] = query(position);
    ops["outer_position"] = query(position);
    ops["scale_factor"] = query([](const WindowState& s) { return nlohmann::json(s.scale_factor); });
    ops["title"] = query([](const WindowState& s) { return nlohmann::json(s.title); });
    ops["is_visible"] = flag(&WindowState::visible);
    ops["is_focused"] = flag(&WindowState::focused);
    ops["is_decorated"] = flag(&WindowState::decorated);
    ops["is_resizable"] = flag(&WindowState::resizable);
    ops["is_maximizable"] = flag(&WindowState::maximizable);
    ops["is_minimizable"] = flag(&WindowState::minimizable);
    ops["is_closable"] = flag(&WindowState::closable);
    ops["is_maximized"] = flag(&WindowState::maximized);
    ops["is_minimized"] = flag(&WindowState::minimized);
    ops["is_fullscreen"] = flag(&WindowState::fullscreen);
    ops["is_always_on_top"] = flag(&WindowState::always_on_top);
    ops["is_enabled"] = flag(&WindowState::enabled);
    // Lists every window's label, not only the caller's, and reads no arguments.
    ops["get_all_windows"] = [](const OperationCall& call) { call.ok(call.handle.platform().window_labels()); };

    ops["show"] = own_window([](Platform& p, const std::string& l) { return p.show_window(l); });
    ops["hide"] = own_window([](Platform& p, const std::string& l) { return p.hide_window(l); });
    ops["set_focus"] = own_window([](Platform& p, const std::string& l) { return p.set_window_focus(l); });
    ops["close"] = own_window([](Platform& p, const std::string& l) { return p.request_close(l); });
    ops["start_dragging"] = own_window([](Platform& p, const std::string& l) { return p.start_dragging(l); });

    ops["available_monitors"] = monitors([](const OperationCall& call, const std::vector<Monitor>& all) {
        nlohmann::json list = nlohmann::json::array();
        for (const Monitor& m : all) list.push_back(monitor_json(m));
        call.ok(std::move(list));
    });
    ops["primary_monitor"] = monitors([](const OperationCall& call, const std::vector<Monitor>& all) {
        // The first listed monitor stands for the primary one. With no monitors the answer is
        // null.
        call.ok(all.empty() ? nlohmann::json() : monitor_json(all.front()));
    });
    ops["current_monitor"] = monitors([](const OperationCall& call, const std::vector<Monitor>& all) {
        auto label = target_label(call);
        if (!label) return;
        auto state = call.handle.platform().window_state(*label);
        const Monitor* m = nullptr;
        // Looks up the window's centre: an 800x600 window at (100, 50) is looked up at (500, 350).
        if (state)
            m = monitor_holding(all, state->x + std::int32_t(state->width / 2),
                                state->y + std::int32_t(state->height / 2));
        // Unlike query, an unknown window is no error here. It falls back to the first monitor, as
        // does a centre that lies off every monitor. With no monitors at all the answer is null.
        if (!m && !all.empty()) m = &all.front();
        call.ok(m ? monitor_json(*m) : nlohmann::json());
    });
    // set_ignore_cursor_events is left out on purpose: the windows always
    // take the cursor.
    return std::make_unique<TableModule>("window", std::move(ops));
}

}  // namespace host
