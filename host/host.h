// The desktop web-view application host: what the program sees of the
// platform. Nothing here names a GUI toolkit type; the toolkit backend lives
// in host/gtk/ and the program's tests use a recording fake of `Platform`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/result.h"
#include "host/state_store.h"

namespace manifest {
struct AppManifest;
}

namespace host {

class HostHandle;

// ---- monitors and windows -------------------------------------------------

struct Monitor {
    std::string name;
    std::int32_t x = 0, y = 0;                     // physical px on the desktop
    std::uint32_t width = 0, height = 0;           // physical px, whole monitor
    double scale_factor = 1.0;
    bool operator==(const Monitor&) const = default;
};

// Everything needed to create one window with a web view.
struct WindowOptions {
    std::string label;
    std::string url;    // relative to the application's page origin
    std::string title;
    double width = 800, height = 600;  // inner size, logical px
    std::optional<double> x, y;        // logical px on the desktop
    bool transparent = false;          // window and web view
    bool decorations = true;
    bool always_on_top = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool shadow = true;
    bool skip_taskbar = false;
    bool zoom_hotkeys = false;
    bool visible = true;
    bool focused = true;
    bool operator==(const WindowOptions&) const = default;
};

// What the window module can tell a page about a window.
struct WindowState {
    std::string label;
    std::string title;
    std::int32_t x = 0, y = 0;             // physical px, outer position
    std::uint32_t width = 0, height = 0;   // physical px, inner size
    double scale_factor = 1.0;
    bool visible = false, focused = false, decorated = false, resizable = false;
    bool maximizable = false, minimizable = false, closable = true;
    bool maximized = false, minimized = false, fullscreen = false;
    bool always_on_top = false, enabled = true;
};

struct WindowEvent {
    enum class Kind {
        close_requested,
        destroyed,
        moved,
        resized,
        focused,
        scale_factor_changed,
        theme_changed,
        drag_drop,
        // The window's web view was made anew after its web process ended:
        // its page starts again from nothing and has lost what it showed.
        // Events sent to it now wait until the page listens for them.
        page_restarted,
    };
    Kind kind = Kind::close_requested;

    // Only meaningful for close_requested: keeps the window.
    void prevent_close() { close_prevented_ = true; }
    bool close_prevented() const { return close_prevented_; }

private:
    bool close_prevented_ = false;
};

// ---- menus and the tray ---------------------------------------------------

struct MenuEntry {
    enum class Kind { item, check_item, separator };
    Kind kind = Kind::item;
    std::string id;
    std::string text;  // shown exactly as written: no mnemonics
    bool enabled = true;
    bool checked = false;  // check items only
    bool operator==(const MenuEntry&) const = default;
};

struct Menu {
    std::string id;  // the host's
    std::vector<MenuEntry> entries;
    bool operator==(const Menu&) const = default;
};

struct MenuEvent {
    std::string id;  // the clicked item's id
};

enum class MouseButton { left, right, middle };

struct TrayIconEvent {
    enum class Kind { click, double_click, enter, move, leave };
    Kind kind = Kind::click;
    std::string id;  // the tray icon's id
    MouseButton button = MouseButton::left;
    double x = 0, y = 0;  // pointer, physical px
};

// ---- dialogs ---------------------------------------------------------------

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without dots
    bool operator==(const FileFilter&) const = default;
};

struct FileDialogRequest {
    std::string title;
    std::vector<FileFilter> filters;
    std::optional<std::filesystem::path> directory;
    std::optional<std::string> file_name;
    bool operator==(const FileDialogRequest&) const = default;
};

using FilePickedCallback =
    std::function<void(const HostHandle&, std::optional<std::filesystem::path>)>;

// The dialog module's service, found in the state store once the module is
// registered.
class DialogService {
public:
    virtual ~DialogService() = default;
    // A request with the module's defaults.
    virtual FileDialogRequest file_request() const { return {}; }
    // Shows an open dialog without blocking the caller; `answer` runs on a
    // thread of its own once the user answers.
    virtual void pick_file(FileDialogRequest request, HostHandle handle,
                           FilePickedCallback answer) = 0;
};

// ---- handlers ---------------------------------------------------------------

class Window;
class Tray;

using MenuEventHandler = std::function<void(const HostHandle&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(const Tray&, const TrayIconEvent&)>;
using WindowEventHandler = std::function<void(const Window&, WindowEvent&)>;

// ---- the platform ---------------------------------------------------------

// What a running host offers. Unless noted, called on the event-loop thread.
class Platform {
public:
    virtual ~Platform() = default;

    virtual StateStore& state() = 0;

    virtual Result<std::vector<Monitor>> available_monitors() = 0;
    virtual Status create_window(const WindowOptions& options) = 0;
    virtual bool has_window(std::string_view label) = 0;
    virtual Status show_window(std::string_view label) = 0;
    virtual Status hide_window(std::string_view label) = 0;
    virtual std::optional<WindowState> window_state(std::string_view label) = 0;
    virtual std::vector<std::string> window_labels() = 0;
    virtual Status set_window_focus(std::string_view label) = 0;
    virtual Status start_dragging(std::string_view label) = 0;
    // Asks the window to close, as its close button would.
    virtual Status request_close(std::string_view label) = 0;

    virtual Result<MenuEntry> make_menu_entry(MenuEntry entry) = 0;
    virtual Result<Menu> make_menu(std::vector<MenuEntry> entries) = 0;
    virtual bool has_tray(std::string_view id) = 0;
    virtual Status set_tray_menu(std::string_view id, std::optional<Menu> menu) = 0;
    virtual void on_tray_menu_event(std::string_view id, MenuEventHandler handler) = 0;
    virtual void on_tray_icon_event(std::string_view id, TrayIconEventHandler handler) = 0;

    // Any thread: sends `event` with the serialized JSON `payload` to every
    // page that listens for it, hidden windows included.
    virtual Status emit(std::string_view event, std::string payload_json) = 0;
    // Any thread: sends `event` to the listeners of one web view only.
    virtual Status emit_to(std::string_view webview_label, std::string_view event,
                           std::string payload_json) {
        (void)webview_label, (void)event, (void)payload_json;
        return Status::failure("this host cannot send an event to one page");
    }
    // Any thread: ends the event loop and the process with `code`. The first
    // request's code stands: a later request, whatever its code, ends the
    // process with the first one's. Static objects are not destroyed at that
    // end, since other threads may still use them.
    virtual void exit(int code) = 0;
    // Any thread.
    virtual Result<std::filesystem::path> resource_dir() = 0;
};

// The program's handle on the running host: cheap to copy, usable on any
// thread.
class HostHandle {
public:
    HostHandle() = default;
    explicit HostHandle(std::shared_ptr<Platform> platform) : platform_(std::move(platform)) {}

    Platform& platform() const { return *platform_; }
    bool valid() const { return platform_ != nullptr; }

    template <class T>
    std::shared_ptr<T> state() const { return platform_->state().get<T>(); }

    Result<std::vector<Monitor>> available_monitors() const { return platform_->available_monitors(); }
    Status create_window(const WindowOptions& options) const { return platform_->create_window(options); }
    std::optional<Window> get_window(std::string_view label) const;
    std::optional<Tray> tray_by_id(std::string_view id) const;

    Result<MenuEntry> menu_item(std::string id, std::string text, bool enabled) const;
    Result<MenuEntry> check_menu_item(std::string id, std::string text, bool enabled,
                                      bool checked) const;
    Result<MenuEntry> separator() const;
    Result<Menu> menu(std::vector<MenuEntry> entries) const { return platform_->make_menu(std::move(entries)); }

    Status emit(std::string_view event, std::string payload_json) const {
        return platform_->emit(event, std::move(payload_json));
    }
    Status emit_to(std::string_view webview_label, std::string_view event, std::string payload_json) const {
        return platform_->emit_to(webview_label, event, std::move(payload_json));
    }
    void exit(int code) const { platform_->exit(code); }
    Result<std::filesystem::path> resource_dir() const { return platform_->resource_dir(); }

private:
    std::shared_ptr<Platform> platform_;
};

// One window, found by label.
class Window {
public:
    Window(HostHandle handle, std::string label) : handle_(std::move(handle)), label_(std::move(label)) {}
    const std::string& label() const { return label_; }
    const HostHandle& handle() const { return handle_; }
    Status show() const { return handle_.platform().show_window(label_); }
    Status hide() const { return handle_.platform().hide_window(label_); }

private:
    HostHandle handle_;
    std::string label_;
};

// One tray icon, found by id.
class Tray {
public:
    Tray(HostHandle handle, std::string id) : handle_(std::move(handle)), id_(std::move(id)) {}
    const std::string& id() const { return id_; }
    Status set_menu(std::optional<Menu> menu) const { return handle_.platform().set_tray_menu(id_, std::move(menu)); }
    void on_menu_event(MenuEventHandler handler) const { handle_.platform().on_tray_menu_event(id_, std::move(handler)); }
    void on_tray_icon_event(TrayIconEventHandler handler) const {
        handle_.platform().on_tray_icon_event(id_, std::move(handler));
    }

private:
    HostHandle handle_;
    std::string id_;
};

inline std::optional<Window> HostHandle::get_window(std::string_view label) const {
    if (!platform_->has_window(label)) return std::nullopt;
    return Window(*this, std::string(label));
}

inline std::optional<Tray> HostHandle::tray_by_id(std::string_view id) const {
    if (!platform_->has_tray(id)) return std::nullopt;
    return Tray(*this, std::string(id));
}

inline Result<MenuEntry> HostHandle::menu_item(std::string id, std::string text, bool enabled) const {
    return platform_->make_menu_entry({MenuEntry::Kind::item, std::move(id), std::move(text), enabled, false});
}

inline Result<MenuEntry> HostHandle::check_menu_item(std::string id, std::string text, bool enabled,
                                                     bool checked) const {
    return platform_->make_menu_entry(
        {MenuEntry::Kind::check_item, std::move(id), std::move(text), enabled, checked});
}

inline Result<MenuEntry> HostHandle::separator() const {
    return platform_->make_menu_entry({MenuEntry::Kind::separator, {}, {}, true, false});
}

// ---- commands from pages ---------------------------------------------------

// Where a page's call comes from, as the host knows it from the web view the
// message arrived on.
struct Caller {
    std::string window_label;
    std::string webview_label;
    bool local = true;    // the page is the application's own embedded page
    std::string url;      // the page's current address
    // Filled by the call gate for an admitted module call: the scope entries
    // that come with it (those of the admitted grants' operation scopes, then
    // the module's global scope). A module with a scope checks its
    // arguments against these before it acts.
    struct Scope {
        std::vector<nlohmann::json> allow;
        std::vector<nlohmann::json> deny;
    };
    Scope scope;
};

// A page's call of one of the program's own commands.
class CommandRequest {
public:
    using Reply = std::function<void(bool ok, nlohmann::json value)>;

    CommandRequest(std::string name, nlohmann::json args, Caller caller, HostHandle handle, Reply reply)
        : name_(std::move(name)), args_(std::move(args)), caller_(std::move(caller)),
          handle_(std::move(handle)), reply_(std::move(reply)) {}

    const std::string& name() const { return name_; }
    const nlohmann::json& args() const { return args_; }
    // The calling page, as the host knows it from its web view.
    const Caller& caller() const { return caller_; }
    const HostHandle& handle() const { return handle_; }

    // The text argument `key`, or the host's argument error naming the
    // command and the key.
    Result<std::string> string_arg(std::string_view key) const;

    void resolve(nlohmann::json value);
    void reject(std::string error);
    bool answered() const { return answered_; }

private:
    std::string name_;
    nlohmann::json args_;
    Caller caller_;
    HostHandle handle_;
    Reply reply_;
    bool answered_ = false;
};

// Returns whether it handled (and answered) the request.
using CommandHandler = std::function<bool(CommandRequest&)>;

// ---- modules -----------------------------------------------------------------

// A host module: a set-up step, and the operations that admitted page calls
// reach as "plugin:<name>|<operation>".
class Module {
public:
    virtual ~Module() = default;
    virtual std::string_view name() const = 0;
    virtual void setup(const HostHandle& handle) { (void)handle; }
    // Answers the operation through `reply`; returns false when the module
    // has no operation of that name (nothing is answered then).
    virtual bool call(std::string_view operation, const nlohmann::json& args, const Caller& caller,
                      const HostHandle& handle, const CommandRequest::Reply& reply) = 0;
};

std::unique_ptr<Module> dialog_module();
std::unique_ptr<Module> fs_module();
std::unique_ptr<Module> shell_module();

// ---- the application ---------------------------------------------------------

class App;
using SetupHook = std::function<Status(App&)>;

class App {
public:
    explicit App(HostHandle handle) : handle_(std::move(handle)) {}
    const HostHandle& handle() const { return handle_; }

    // Runs the event loop; calls the set-up hook once when it is ready and
    // ends the process with the exit code asked for. Never returns.
    // `on_run_event` is the program's run-event callback; this host reports
    // no run events (and no exit request to refuse), so it is never called.
    [[noreturn]] void run(std::function<void(const HostHandle&)> on_run_event = {});

private:
    HostHandle handle_;
};

class AppBuilder {
public:
    AppBuilder();
    ~AppBuilder();
    AppBuilder(AppBuilder&&) noexcept;
    AppBuilder& operator=(AppBuilder&&) noexcept;

    AppBuilder& module(std::unique_ptr<Module> module);
    template <class T>
    AppBuilder& manage(std::shared_ptr<T> value) {
        state_->manage(std::move(value));
        return *this;
    }
    AppBuilder& on_command(CommandHandler handler);
    AppBuilder& setup(SetupHook hook);
    AppBuilder& on_window_event(WindowEventHandler handler);

    // Builds the application from the manifest, which it consumes.
    Result<App> build(manifest::AppManifest manifest);

    // Read by the backend that builds the application.
    struct Registrations {
        std::vector<std::unique_ptr<Module>> modules;
        CommandHandler command_handler;
        SetupHook setup_hook;
        WindowEventHandler window_event_handler;
    };
    Registrations& registrations() { return *registrations_; }
    std::shared_ptr<StateStore> state_store() const { return state_; }

private:
    std::shared_ptr<StateStore> state_;
    std::unique_ptr<Registrations> registrations_;
};

}  // namespace host
