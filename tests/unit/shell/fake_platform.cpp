/*
 * Implements the recording fake platform, its dialog service and FakeHost. Each recording call
 * passes its log text to the optional probe, then appends it to a mutex-guarded log. Windows, tray
 * menus and handlers are plain maps written without that lock. emit and emit_to also store the
 * event with the sending thread and wake waiters in wait_for_emits. The failure-injection fields
 * set before a run make single calls fail. FakeHost puts the app state and the sent bouquet into
 * the store.
 */
#include "fake_platform.h"

#include "shell/app_state.h"
#include "shell/sent_bouquet.h"

namespace shell_test {

FakePlatform::FakePlatform() = default;

void FakePlatform::record(std::string call) {
    // The probe runs before the lock is taken, so a probe may call log() or emitted() without
    // deadlocking.
    if (probe) probe(call);
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(call));
}

std::vector<std::string> FakePlatform::log(const std::vector<std::string>& prefixes) const {
    std::lock_guard lock(mutex_);
    // With no prefixes the whole log is returned. The break adds a line once even when several
    // prefixes match: with {"emit", "emit_to"}, "emit_to vase x" is added once.
    if (prefixes.empty()) return log_;
    std::vector<std::string> out;
    for (const auto& line : log_)
        for (const auto& p : prefixes)
            if (line.starts_with(p)) {
                out.push_back(line);
                break;
            }
    return out;
}

void FakePlatform::clear_log() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::vector<Emitted> FakePlatform::emitted() const {
    std::lock_guard lock(mutex_);
    return emitted_;
}

bool FakePlatform::wait_for_emits(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock, so events sent before the wait count too. The
    // result is false if the limit passes first, e.g. count 2 with one emit.
    return emitted_cv_.wait_for(lock, limit, [&] { return emitted_.size() >= count; });
}

host::Result<std::vector<host::Monitor>> FakePlatform::available_monitors() {
    record("monitors");
    return monitors;
}

host::Status FakePlatform::create_window(const host::WindowOptions& options) {
    record("create " + options.label);
    // The failure comes after the log line but before any record, so a failed label is logged yet
    // absent from windows and created.
    if (fail_create_window == options.label) return host::Status::failure("cannot create " + options.label);
    // The window starts with the visibility its options ask for. Creating a label again replaces
    // its map entry but appends a second entry to created.
    windows[options.label] = FakeWindow{options, options.visible};
    created.push_back(options.label);
    return {};
}

bool FakePlatform::has_window(std::string_view label) { return windows.contains(std::string(label)); }

host::Status FakePlatform::show_window(std::string_view label) {
    record("show " + std::string(label));
    auto it = windows.find(std::string(label));
    if (it == windows.end()) return host::Status::failure("no window");
    it->second.visible = true;
    return {};
}

host::Status FakePlatform::hide_window(std::string_view label) {
    record("hide " + std::string(label));
    auto it = windows.find(std::string(label));
    if (it == windows.end()) return host::Status::failure("no window");
    it->second.visible = false;
    return {};
}

std::optional<host::WindowState> FakePlatform::window_state(std::string_view label) {
    auto it = windows.find(std::string(label));
    if (it == windows.end()) return std::nullopt;
    host::WindowState s;
    s.label = it->first;
    s.visible = it->second.visible;
    return s;
}

// Labels come back in creation order, duplicates included, not from the windows map.
std::vector<std::string> FakePlatform::window_labels() { return created; }
host::Status FakePlatform::set_window_focus(std::string_view) { return {}; }
host::Status FakePlatform::start_dragging(std::string_view) { return {}; }
host::Status FakePlatform::request_close(std::string_view) { return {}; }

host::Result<host::MenuEntry> FakePlatform::make_menu_entry(host::MenuEntry entry) {
    record("entry " + entry.id);
    // The counter advances on every call, the failing one included. With fail_menu_entry = 1 only
    // the second entry fails, and an empty optional never matches.
    if (fail_menu_entry == entries_made_++) return host::Error{"cannot make entry " + entry.id};
    return entry;
}

host::Result<host::Menu> FakePlatform::make_menu(std::vector<host::MenuEntry> entries) {
    record("menu");
    if (fail_menu) return host::Error{"cannot make menu"};
    // Menu ids count from 1 (menu-1, menu-2, …). A failing call returns before the increment, so
    // it uses up no number.
    return host::Menu{"menu-" + std::to_string(++menus_made_), std::move(entries)};
}

bool FakePlatform::has_tray(std::string_view id) {
    record("tray " + std::string(id));
    return trays.contains(std::string(id));
}

host::Status FakePlatform::set_tray_menu(std::string_view id, std::optional<host::Menu> menu) {
    record("set_menu " + std::string(id));
    if (fail_set_menu) return host::Status::failure("cannot set menu");
    // Passing no menu removes the tray's menu record.
    if (menu)
        tray_menus[std::string(id)] = std::move(*menu);
    else
        tray_menus.erase(std::string(id));
    return {};
}

void FakePlatform::on_tray_menu_event(std::string_view id, host::MenuEventHandler handler) {
    record("menu_handler " + std::string(id));
    menu_handlers[std::string(id)] = std::move(handler);
}

void FakePlatform::on_tray_icon_event(std::string_view id, host::TrayIconEventHandler handler) {
    record("icon_handler " + std::string(id));
    icon_handlers[std::string(id)] = std::move(handler);
}

host::Status FakePlatform::emit(std::string_view event, std::string payload_json) {
    record("emit " + std::string(event));
    {
        std::lock_guard lock(mutex_);
        // The target stays empty, marking an event sent to every page.
        emitted_.push_back({std::string(event), std::move(payload_json), std::this_thread::get_id(), {}});
    }
    // Waiters are woken after the lock is released. after_emit runs once the event is visible
    // through emitted(); emit_to has no such hook.
    emitted_cv_.notify_all();
    if (after_emit) after_emit();
    return {};
}

host::Status FakePlatform::emit_to(std::string_view webview_label, std::string_view event,
                                  std::string payload_json) {
    record("emit_to " + std::string(webview_label) + " " + std::string(event));
    {
        std::lock_guard lock(mutex_);
        emitted_.push_back({std::string(event), std::move(payload_json), std::this_thread::get_id(),
                            std::string(webview_label)});
    }
    emitted_cv_.notify_all();
    return {};
}

void FakePlatform::exit(int code) {
    record("exit " + std::to_string(code));
    // Exit only records the code; the test process keeps running.
    exit_codes.push_back(code);
}

host::Result<std::filesystem::path> FakePlatform::resource_dir() { return resource_directory; }

host::FileDialogRequest FakeDialogService::file_request() const {
    host::FileDialogRequest r;
    // A fixed title lets a test see whether the code under test kept or replaced the default
    // request.
    r.title = "module default";
    return r;
}

void FakeDialogService::pick_file(host::FileDialogRequest request, host::HostHandle handle,
                                  host::FilePickedCallback answer) {
    // The pick is kept unanswered. The test later calls the stored answer to play the user.
    picks.push_back({std::move(request), std::move(handle), std::move(answer)});
}

FakeHost::FakeHost() {
    // All three flags start true, as the header states.
    platform->state().manage(std::make_shared<shell::SharedAppState>(shell::AppState{true, true, true}));
    platform->state().manage(std::make_shared<shell::SentBouquet>());
}

FakeHost::~FakeHost() {
    // Clearing here ends each handler's handle before the platform pointer is dropped, so no
    // handler can keep the platform alive past the FakeHost.
    platform->menu_handlers.clear();
    platform->icon_handlers.clear();
}

}  // namespace shell_test
