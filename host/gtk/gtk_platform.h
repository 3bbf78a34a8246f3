// The host's platform on GTK 3 and WebKitGTK: windows with web views, the
// tray icon, the page channel and the event loop.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/call_gate.h"
#include "host/core/event_hub.h"
#include "host/core/page_server.h"
#include "host/core/restart_backoff.h"
#include "host/gtk/compositor_watch.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/stacking.h"
#include "host/gtk/tray.h"
#include "host/gtk/web_view.h"
#include "host/host.h"
#include "manifest/app_manifest.h"

namespace host::gtk {

// What the platform keeps of the manifest and the builder's registrations.
struct PlatformConfig {
    std::string identifier;
    std::optional<manifest::BuiltInIcon> window_icon;
    std::vector<std::string_view> bridge_scripts;
    manifest::SecuritySettings security;
    std::unique_ptr<manifest::ResourceProvider> resources;
    WindowEventHandler window_event_handler;
    SetupHook setup_hook;
    // The clock by which the restart back-off judges how long views lived.
    std::function<RestartBackoff::Clock::time_point()> now = RestartBackoff::Clock::now;
};

class GtkPlatform : public Platform, public std::enable_shared_from_this<GtkPlatform> {
public:
    // How long after the start a system tray may take to embed the tray icon
    // before the user is told that none was found. A panel started with the
    // program offers its tray within 0.1 to 1.8 s; the slowest start
    // measured took 6.9 s, on a busy machine with cold caches.
    static constexpr unsigned kTrayWaitMs = 8000;

    GtkPlatform(std::shared_ptr<StateStore> state, PlatformConfig config);
    ~GtkPlatform() override;

    // Build steps, in this order, on the main thread.
    void start_web_context();
    void make_tray(std::string id, const manifest::TrayEntry& entry,
                   const std::optional<manifest::BuiltInIcon>& icon);
    void set_call_gate(std::unique_ptr<CallGate> gate);

    // Runs the main loop: module set-up and the set-up hook once it is
    // ready, then events until exit; ends the process.
    [[noreturn]] void run_loop(App& app);

    StateStore& state() override { return *state_; }
    Result<std::vector<Monitor>> available_monitors() override;
    Status create_window(const WindowOptions& options) override;
    bool has_window(std::string_view label) override;
    Status show_window(std::string_view label) override;
    Status hide_window(std::string_view label) override;
    std::optional<WindowState> window_state(std::string_view label) override;
    std::vector<std::string> window_labels() override;
    Status set_window_focus(std::string_view label) override;
    Status start_dragging(std::string_view label) override;
    Status request_close(std::string_view label) override;

    Result<MenuEntry> make_menu_entry(MenuEntry entry) override;
    Result<Menu> make_menu(std::vector<MenuEntry> entries) override;
    bool has_tray(std::string_view id) override;
    Status set_tray_menu(std::string_view id, std::optional<Menu> menu) override;
    void on_tray_menu_event(std::string_view id, MenuEventHandler handler) override;
    void on_tray_icon_event(std::string_view id, TrayIconEventHandler handler) override;

    Status emit(std::string_view event, std::string payload_json) override;
    Status emit_to(std::string_view webview_label, std::string_view event,
                   std::string payload_json) override;
    void exit(int code) override;
    Result<std::filesystem::path> resource_dir() override;

private:
    struct WindowRecord;
    struct PendingReply {
        std::string label;
        std::uint64_t view_serial = 0;
        MessageReply reply;
        GObjectPtr<JSCContext> context;
    };

    HostHandle handle();
    WindowRecord* find(std::string_view label);
    // Runs `act` on the window called `label` for `operation` (main thread
    // only); "window not found" when there is none.
    Status on_window(std::string_view operation, std::string_view label,
                     const std::function<Status(WindowRecord&)>& act);
    WebKitWebView* any_view();
    void deliver(std::string_view event, const std::vector<EventDelivery>& deliveries);
    Status send_event(std::string_view event, std::string_view payload_json,
                      std::optional<std::string_view> target);
    void on_host_call(WindowRecord& record, std::string message_json, MessageReply reply,
                      GObjectPtr<JSCContext> context);
    void answer(std::uint64_t reply_id, bool ok, const nlohmann::json& value);
    void window_event(const std::string& label, WindowEvent& event);
    void loop_ready(App& app);
    void attach_view(WindowRecord& record, WebKitWebView* related);
    void schedule_view_replacement();
    // Keeps the windows together in the order they were made (see
    // StackingKeeper), and looks at them now that one was made or shown.
    void keep_stacking_order();
    std::vector<GtkWindow*> windows_as_made() const;
    void replace_dead_views();

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer record);
    static void on_destroy(GtkWidget*, gpointer record);
    static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer record);
    static gboolean on_focus(GtkWidget*, GdkEventFocus*, gpointer record);

    std::shared_ptr<StateStore> state_;
    PlatformConfig config_;
    std::unique_ptr<PageServer> page_server_;
    GObjectPtr<WebKitWebContext> web_context_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<CompositorWatch> compositor_watch_;
    std::unique_ptr<StackingKeeper> stacking_;
    std::unique_ptr<CallGate> gate_;

    // Main thread only.
    std::map<std::string, std::unique_ptr<WindowRecord>, std::less<>> windows_;
    std::uint64_t next_window_ = 1;
    std::uint64_t next_view_serial_ = 1;
    std::uint64_t next_reply_ = 1;
    std::map<std::uint64_t, PendingReply> pending_replies_;
    std::atomic<std::uint64_t> next_menu_{1};
    bool replacing_views_ = false;  // a replacement is waiting to run
    RestartBackoff restart_backoff_;

    enum class Loop { not_started, running, ended };
    std::atomic<Loop> loop_{Loop::not_started};
    // The code of the first exit request, or kNoExitCode before there is one.
    static constexpr int kNoExitCode = std::numeric_limits<int>::min();
    std::atomic<int> exit_code_{kNoExitCode};
};

}  // namespace host::gtk
