// A recording fake of the host's platform for the shell's tests: windows,
// menus and the tray are plain records, every call is logged, and chosen
// calls can be made to fail.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "tests/unit/shell/printers.h"

namespace shell_test {

struct FakeWindow {
    host::WindowOptions options;
    bool visible = true;
};

struct Emitted {
    std::string event;
    std::string payload;
    std::thread::id thread;  // the sender's
    std::string target;      // the one web view it went to; empty for every page
};

class FakePlatform : public host::Platform {
public:
    FakePlatform();

    // ---- set-up and failure injection (before the code under test runs)
    host::Result<std::vector<host::Monitor>> monitors = std::vector<host::Monitor>{};
    std::optional<std::string> fail_create_window;  // label whose creation fails
    std::optional<int> fail_menu_entry;             // 0-based index of the entry that fails
    bool fail_menu = false;
    bool fail_set_menu = false;
    std::set<std::string> trays{"main-tray"};
    host::Result<std::filesystem::path> resource_directory = host::Error{"no resource directory"};
    // Called at the start of every platform call with the call's log text.
    std::function<void(const std::string&)> probe;
    // Called at the end of every emit, once the event is recorded.
    std::function<void()> after_emit;

    // ---- what was done
    std::map<std::string, FakeWindow> windows;
    std::vector<std::string> created;  // labels in creation order
    std::map<std::string, host::Menu> tray_menus;
    std::map<std::string, host::MenuEventHandler> menu_handlers;
    std::map<std::string, host::TrayIconEventHandler> icon_handlers;
    std::vector<int> exit_codes;

    // The call log, or only the entries starting with one of `prefixes`.
    std::vector<std::string> log(const std::vector<std::string>& prefixes = {}) const;
    void clear_log();

    std::vector<Emitted> emitted() const;
    // Waits until at least `count` events were sent, at most `limit`.
    bool wait_for_emits(std::size_t count, std::chrono::milliseconds limit) const;

    // ---- host::Platform
    host::StateStore& state() override { return state_; }
    host::Result<std::vector<host::Monitor>> available_monitors() override;
    host::Status create_window(const host::WindowOptions& options) override;
    bool has_window(std::string_view label) override;
    host::Status show_window(std::string_view label) override;
    host::Status hide_window(std::string_view label) override;
    std::optional<host::WindowState> window_state(std::string_view label) override;
    std::vector<std::string> window_labels() override;
    host::Status set_window_focus(std::string_view label) override;
    host::Status start_dragging(std::string_view label) override;
    host::Status request_close(std::string_view label) override;
    host::Result<host::MenuEntry> make_menu_entry(host::MenuEntry entry) override;
    host::Result<host::Menu> make_menu(std::vector<host::MenuEntry> entries) override;
    bool has_tray(std::string_view id) override;
    host::Status set_tray_menu(std::string_view id, std::optional<host::Menu> menu) override;
    void on_tray_menu_event(std::string_view id, host::MenuEventHandler handler) override;
    void on_tray_icon_event(std::string_view id, host::TrayIconEventHandler handler) override;
    host::Status emit(std::string_view event, std::string payload_json) override;
    host::Status emit_to(std::string_view webview_label, std::string_view event,
                         std::string payload_json) override;
    void exit(int code) override;
    host::Result<std::filesystem::path> resource_dir() override;

private:
    void record(std::string call);

    host::StateStore state_;
    mutable std::mutex mutex_;  // guards the log and the sent events
    mutable std::condition_variable emitted_cv_;
    std::vector<std::string> log_;
    std::vector<Emitted> emitted_;
    int entries_made_ = 0;
    int menus_made_ = 0;
};

// A dialog service that keeps every request and answer for the test to
// play the user.
class FakeDialogService : public host::DialogService {
public:
    struct Pick {
        host::FileDialogRequest request;
        host::HostHandle handle;
        host::FilePickedCallback answer;
    };
    host::FileDialogRequest file_request() const override;
    void pick_file(host::FileDialogRequest request, host::HostHandle handle,
                   host::FilePickedCallback answer) override;
    std::vector<Pick> picks;
};

// A fake platform with AppState (all flags true) and SentBouquet in its
// store, and a handle on it.
struct FakeHost {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    host::HostHandle handle{platform};
    FakeHost();
    // Drops the attached handlers, which hold handles on the platform.
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;
};

}  // namespace shell_test
