#include "host/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "host/core/app_info.h"
#include "host/core/call_errors.h"
#include "host/end_process.h"
#include "host/fatal.h"
#include "host/gtk/main_loop.h"
#include "host/gtk/menu_entries.h"
#include "host/gtk/monitors.h"
#include "host/gtk/page_call.h"
#include "host/gtk/stacking.h"
#include "host/gtk/uri_schemes.h"
#include "host/gtk/web_context.h"
#include "host/gtk/window.h"

namespace host::gtk {

struct GtkPlatform::WindowRecord {
    GtkPlatform* platform = nullptr;
    std::string label;
    WindowOptions options;
    std::uint64_t made = 0;  // windows made earlier have smaller numbers
    std::uint64_t view_serial = 0;
    GObjectPtr<GtkWindow> window;
    std::unique_ptr<WebView> view;
    bool view_dead = false;  // its web process ended; a new view is on its way
    std::optional<int> x, y;  // where the window belongs, logical px
    std::optional<int> last_x, last_y;  // of the last configure event
    std::optional<PointerPress> last_press;  // of the primary button, in the view
    int width = 0, height = 0;
    std::vector<SignalConnection> signals;
};

namespace {

// Windows, web views, monitors and the tray belong to the main loop's thread:
// the toolkit is not thread-safe, and an answer read anywhere else could be
// wrong. A call from another thread is a fault of the caller and ends the
// program with a report.
void require_main_thread(std::string_view operation) {
    if (!on_main_thread())
        fatal(std::string(operation) + " was called off the main loop's thread");
}

WindowEvent event_of(WindowEvent::Kind kind) {
    WindowEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

GtkPlatform::GtkPlatform(std::shared_ptr<StateStore> state, PlatformConfig config)
    : state_(std::move(state)), config_(std::move(config)) {
    page_server_ = std::make_unique<PageServer>(*config_.resources, config_.security);
}

GtkPlatform::~GtkPlatform() = default;

HostHandle GtkPlatform::handle() { return HostHandle(shared_from_this()); }

void GtkPlatform::start_web_context() {
    web_context_ = make_web_context(config_.identifier);
    register_page_schemes(web_context_.get(), *page_server_);
}

void GtkPlatform::make_tray(std::string id, const manifest::TrayEntry& entry,
                            const std::optional<manifest::BuiltInIcon>& icon) {
    std::weak_ptr<GtkPlatform> weak = weak_from_this();
    auto info = state_->try_get<AppInfo>();
    const std::string name = info && !info->name.empty() ? info->name : id;
    tray_ = std::make_unique<TrayIcon>(std::move(id), name, entry, icon, [weak] {
        auto self = weak.lock();
        return self ? HostHandle(self) : HostHandle();
    });
}

void GtkPlatform::set_call_gate(std::unique_ptr<CallGate> gate) { gate_ = std::move(gate); }

// ---- the loop ---------------------------------------------------------------

void GtkPlatform::loop_ready(App& app) {
    // What the desktop lacks is said once the program is up: transparency
    // needs a compositing manager, the menu a system tray.
    compositor_watch_ = std::make_unique<CompositorWatch>(gdk_screen_get_default());
    if (tray_) tray_->expect_tray_within(kTrayWaitMs);
    if (gate_) gate_->setup_modules();
    if (config_.setup_hook) {
        const SetupHook hook = std::move(config_.setup_hook);
        config_.setup_hook = nullptr;
        Status status = hook(app);
        if (!status) fatal("error while setting up the application: " + status.error());
    }
}

void GtkPlatform::run_loop(App& app) {
    post_to_main([this, &app] { loop_ready(app); });
    loop_ = Loop::running;
    gtk_main();
    loop_ = Loop::ended;
    const int code = exit_code_.load();
    end_process(code == kNoExitCode ? 0 : code);
}

void GtkPlatform::exit(int code) {
    // The first request's code stands; a later request only joins it.
    int none = kNoExitCode;
    const bool is_first = exit_code_.compare_exchange_strong(none, code);
    // Once the loop has ended it can no longer take the request.
    if (loop_.load() == Loop::ended) end_process(exit_code_.load());
    if (is_first) post_to_main([] { gtk_main_quit(); });
}

Result<std::filesystem::path> GtkPlatform::resource_dir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return Error{"cannot find the executable: " + error.message()};
    return exe.parent_path();
}

// ---- monitors and windows ---------------------------------------------------

Result<std::vector<Monitor>> GtkPlatform::available_monitors() {
    require_main_thread("available_monitors");
    return list_monitors();
}

GtkPlatform::WindowRecord* GtkPlatform::find(std::string_view label) {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
}

Status GtkPlatform::on_window(std::string_view operation, std::string_view label,
                              const std::function<Status(WindowRecord&)>& act) {
    require_main_thread(operation);
    WindowRecord* r = find(label);
    if (!r) return Error{call_errors::no_window(label)};
    return act(*r);
}

WebKitWebView* GtkPlatform::any_view() {
    for (auto& [label, record] : windows_)
        if (record->view) return record->view->view();
    return nullptr;
}

Status GtkPlatform::create_window(const WindowOptions& options) {
    require_main_thread("create_window");
    if (!web_context_) return Error{"the web context is not ready"};
    if (options.label.empty()) return Error{"a window needs a label"};
    if (find(options.label)) return Error{"a window with the label " + options.label + " already exists"};

    auto record = std::make_unique<WindowRecord>();
    WindowRecord* r = record.get();
    r->platform = this;
    r->label = options.label;
    r->options = options;
    r->made = next_window_++;
    if (options.x && options.y) {
        r->x = static_cast<int>(std::lround(*options.x));
        r->y = static_cast<int>(std::lround(*options.y));
    }
    r->window = make_window(options, config_.window_icon);
    // Events sent while the web engine is still starting wait for the page.
    if (auto hub = state_->try_get<EventHub>()) hub->await_page(options.label);
    // All views share the first one's web process.
    attach_view(*r, any_view());

    GtkWidget* widget = GTK_WIDGET(r->window.get());
    r->signals.push_back(connect_signal(widget, "delete-event", G_CALLBACK(on_delete), r));
    r->signals.push_back(connect_signal(widget, "destroy", G_CALLBACK(on_destroy), r));
    r->signals.push_back(connect_signal(widget, "configure-event", G_CALLBACK(on_configure), r));
    r->signals.push_back(connect_signal(widget, "focus-in-event", G_CALLBACK(on_focus), r));
    r->signals.push_back(connect_signal(widget, "focus-out-event", G_CALLBACK(on_focus), r));

    windows_.emplace(options.label, std::move(record));
    if (options.visible) {
        show_window_at(r->window.get(), r->x, r->y);
        if (options.focused) gtk_window_present(r->window.get());
        keep_stacking_order();
    } else {
        gtk_widget_realize(widget);
    }
    return {};
}

void GtkPlatform::attach_view(WindowRecord& record, WebKitWebView* related) {
    WindowRecord* r = &record;
    const WindowOptions& options = record.options;
    r->view_serial = next_view_serial_++;
    r->view_dead = false;
    WebViewOptions view_options{options.label, options.label, options.transparent,
                                options.zoom_hotkeys, config_.bridge_scripts};
    WebViewEvents events;
    events.host_call = [this, r](std::string json, MessageReply reply, GObjectPtr<JSCContext> context) {
        on_host_call(*r, std::move(json), std::move(reply), std::move(context));
    };
    events.navigated = [this, label = options.label] {
        if (auto hub = state_->try_get<EventHub>()) hub->forget_webview(label);
    };
    events.pressed = [r](int root_x, int root_y, std::uint32_t time) {
        r->last_press = PointerPress{root_x, root_y, time};
    };
    events.loaded = [this, label = options.label] {
        if (auto hub = state_->try_get<EventHub>()) hub->page_loaded(label);
    };
    events.process_died = [this, r] {
        if (auto hub = state_->try_get<EventHub>()) hub->forget_webview(r->label);
        r->view_dead = true;
        schedule_view_replacement();
    };
    r->view = std::make_unique<WebView>(web_context_.get(), related, view_options, std::move(events));
    gtk_container_add(GTK_CONTAINER(r->window.get()), r->view->widget());
    gtk_widget_show(r->view->widget());
    r->view->load(std::string(kPageOrigin) + options.url);
}

void GtkPlatform::schedule_view_replacement() {
    // The views of one web process all report its end; one replacement
    // serves them all. A process that keeps ending is waited for longer each
    // time, but its windows are always given their pages again.
    if (replacing_views_) return;
    replacing_views_ = true;
    const std::chrono::milliseconds wait = restart_backoff_.process_ended(config_.now());
    std::weak_ptr<GtkPlatform> weak = weak_from_this();
    auto replace = [weak] {
        if (auto self = weak.lock()) self->replace_dead_views();
    };
    if (wait.count() == 0) {
        post_to_main(std::move(replace));
        return;
    }
    std::fprintf(stderr, "florivex: the web process ended %d times in a row; its pages are loaded again in %.1f s\n",
                 restart_backoff_.ends_in_run(), static_cast<double>(wait.count()) / 1000.0);
    add_timeout(static_cast<unsigned>(wait.count()), std::move(replace));
}

void GtkPlatform::replace_dead_views() {
    // Reloading each view on its own would give each a process of its own:
    // the dead views are made again, related to a live one (or to the first
    // one made again), so that they share one web process as before.
    replacing_views_ = false;
    WebKitWebView* related = nullptr;
    for (auto& [label, record] : windows_)
        if (!record->view_dead) related = record->view->view();
    std::vector<std::string> remade;
    auto hub = state_->try_get<EventHub>();
    for (auto& [label, record] : windows_) {
        if (!record->view_dead) continue;
        std::fprintf(stderr, "florivex: the web process of window %s ended; loading its page again\n",
                     label.c_str());
        std::unique_ptr<WebView> dead = std::move(record->view);
        gtk_widget_destroy(dead->widget());
        // What is sent before the new page listens waits for it.
        if (hub) hub->await_page(label);
        attach_view(*record, related);
        if (!related) related = record->view->view();
        remade.push_back(label);
    }
    restart_backoff_.views_made(config_.now());
    // The program may now give the new pages what the old ones showed.
    for (const std::string& label : remade) {
        if (!find(label)) continue;
        WindowEvent event = event_of(WindowEvent::Kind::page_restarted);
        window_event(label, event);
    }
}

bool GtkPlatform::has_window(std::string_view label) {
    require_main_thread("has_window");
    return find(label) != nullptr;
}

std::vector<std::string> GtkPlatform::window_labels() {
    require_main_thread("window_labels");
    std::vector<std::string> labels;
    for (const auto& [label, record] : windows_) labels.push_back(label);
    return labels;
}

Status GtkPlatform::show_window(std::string_view label) {
    return on_window("show_window", label, [this](WindowRecord& r) -> Status {
        // A window on screen stays where it is (it may have been dragged); one
        // that the window manager minimised comes back.
        if (gtk_widget_get_visible(GTK_WIDGET(r.window.get())))
            gtk_window_deiconify(r.window.get());
        else
            show_window_at(r.window.get(), r.x, r.y);
        keep_stacking_order();
        return {};
    });
}

std::vector<GtkWindow*> GtkPlatform::windows_as_made() const {
    std::vector<const WindowRecord*> records;
    for (const auto& [label, record] : windows_) records.push_back(record.get());
    std::sort(records.begin(), records.end(),
              [](const WindowRecord* a, const WindowRecord* b) { return a->made < b->made; });
    std::vector<GtkWindow*> bottom_to_top;
    for (const WindowRecord* record : records) bottom_to_top.push_back(record->window.get());
    return bottom_to_top;
}

void GtkPlatform::keep_stacking_order() {
    // The windows stand together in the order they were made, the later in
    // front: window managers put a window that is shown again on top, and
    // raise one that is clicked, some of them a while later; the keeper sees
    // it and brings the others along.
    if (!stacking_) stacking_ = std::make_unique<StackingKeeper>([this] { return windows_as_made(); });
    stacking_->check_soon();
}

Status GtkPlatform::hide_window(std::string_view label) {
    return on_window("hide_window", label, [](WindowRecord& r) -> Status {
        if (gtk_widget_get_visible(GTK_WIDGET(r.window.get()))) {
            // Remember where it was, so that it comes back there.
            int x = 0, y = 0;
            gtk_window_get_position(r.window.get(), &x, &y);
            r.x = x;
            r.y = y;
        }
        gtk_widget_hide(GTK_WIDGET(r.window.get()));
        return {};
    });
}

std::optional<WindowState> GtkPlatform::window_state(std::string_view label) {
    std::optional<WindowState> state;
    (void)on_window("window_state", label, [&state](WindowRecord& r) -> Status {
        state = read_window_state(r.window.get(), r.options);
        return {};
    });
    return state;
}

Status GtkPlatform::set_window_focus(std::string_view label) {
    return on_window("set_window_focus", label, [](WindowRecord& r) -> Status {
        gtk_window_present(r.window.get());
        return {};
    });
}

Status GtkPlatform::start_dragging(std::string_view label) {
    return on_window("start_dragging", label, [](WindowRecord& r) -> Status {
        if (!gtk_widget_get_visible(GTK_WIDGET(r.window.get()))) return Error{"the window is hidden"};
        // The page asks once it has seen the press, by when the pointer may
        // have moved on: the move starts from where the button went down, so
        // the window catches up with the pointer.
        if (!begin_pointer_move(r.window.get(), r.last_press))
            return Error{"the primary button is no longer pressed"};
        return {};
    });
}

Status GtkPlatform::request_close(std::string_view label) {
    return on_window("request_close", label, [](WindowRecord& r) -> Status {
        // Goes through delete-event, as the window manager's close would.
        gtk_window_close(r.window.get());
        return {};
    });
}

void GtkPlatform::window_event(const std::string& label, WindowEvent& event) {
    if (!config_.window_event_handler) return;
    const WindowEventHandler handler = config_.window_event_handler;
    handler(Window(handle(), label), event);
}

gboolean GtkPlatform::on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto& r = *static_cast<WindowRecord*>(data);
    WindowEvent event = event_of(WindowEvent::Kind::close_requested);
    r.platform->window_event(r.label, event);
    if (event.close_prevented()) return TRUE;
    gtk_widget_destroy(widget);
    return TRUE;
}

void GtkPlatform::on_destroy(GtkWidget*, gpointer data) {
    auto& r = *static_cast<WindowRecord*>(data);
    GtkPlatform& platform = *r.platform;
    const std::string label = r.label;
    if (auto hub = platform.state_->try_get<EventHub>()) hub->forget_webview(label);
    // The record goes once this emission is over; its signals are cut now.
    release_later(std::move(platform.windows_.extract(label).mapped()));
    WindowEvent event = event_of(WindowEvent::Kind::destroyed);
    platform.window_event(label, event);
}

gboolean GtkPlatform::on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer data) {
    auto& r = *static_cast<WindowRecord*>(data);
    const bool moved = r.last_x != configure->x || r.last_y != configure->y;
    const bool resized = r.width != configure->width || r.height != configure->height;
    r.last_x = configure->x;
    r.last_y = configure->y;
    r.width = configure->width;
    r.height = configure->height;
    if (moved) {
        WindowEvent event = event_of(WindowEvent::Kind::moved);
        r.platform->window_event(r.label, event);
    }
    if (resized) {
        WindowEvent event = event_of(WindowEvent::Kind::resized);
        r.platform->window_event(r.label, event);
    }
    return FALSE;
}

gboolean GtkPlatform::on_focus(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto& r = *static_cast<WindowRecord*>(data);
    WindowEvent event = event_of(WindowEvent::Kind::focused);
    r.platform->window_event(r.label, event);
    return FALSE;
}

// ---- menus and the tray ------------------------------------------------------

Result<MenuEntry> GtkPlatform::make_menu_entry(MenuEntry entry) {
    return validate_menu_entry(std::move(entry));
}

Result<Menu> GtkPlatform::make_menu(std::vector<MenuEntry> entries) {
    return assemble_menu(std::move(entries), next_menu_++);
}

bool GtkPlatform::has_tray(std::string_view id) {
    require_main_thread("has_tray");
    return tray_ && tray_->id() == id;
}

Status GtkPlatform::set_tray_menu(std::string_view id, std::optional<Menu> menu) {
    if (!has_tray(id)) return Error{"tray not found: " + std::string(id)};
    if (menu) {
        for (const MenuEntry& entry : menu->entries) {
            auto checked = validate_menu_entry(entry);
            if (!checked) return Error{checked.error()};
        }
    }
    tray_->set_menu(std::move(menu));
    return {};
}

void GtkPlatform::on_tray_menu_event(std::string_view id, MenuEventHandler handler) {
    if (has_tray(id)) tray_->on_menu_event(std::move(handler));
}

void GtkPlatform::on_tray_icon_event(std::string_view id, TrayIconEventHandler handler) {
    if (has_tray(id)) tray_->on_icon_event(std::move(handler));
}

// ---- events and the page channel --------------------------------------------

Status GtkPlatform::emit(std::string_view event, std::string payload_json) {
    return send_event(event, payload_json, std::nullopt);
}

Status GtkPlatform::emit_to(std::string_view webview_label, std::string_view event,
                            std::string payload_json) {
    return send_event(event, payload_json, webview_label);
}

Status GtkPlatform::send_event(std::string_view event, std::string_view payload_json,
                               std::optional<std::string_view> target) {
    auto hub = state_->try_get<EventHub>();
    if (!hub) return Error{"the event hub is missing"};
    auto deliveries = hub->deliveries(event, payload_json, target);
    if (deliveries.empty()) return {};
    // On the loop itself the scripts go out at once, ahead of anything that
    // other threads have posted meanwhile.
    if (on_main_thread()) {
        deliver(event, deliveries);
        return {};
    }
    std::weak_ptr<GtkPlatform> weak = weak_from_this();
    post_to_main([weak, event = std::string(event), deliveries = std::move(deliveries)] {
        if (auto self = weak.lock()) self->deliver(event, deliveries);
    });
    return {};
}

void GtkPlatform::deliver(std::string_view event, const std::vector<EventDelivery>& deliveries) {
    // A web view's label is its window's. A script the page cannot take (one
    // too large for the engine, say) never ran, so its page has not got the
    // event: that is said, not dropped.
    for (const EventDelivery& delivery : deliveries) {
        WindowRecord* r = find(delivery.webview_label);
        if (!r || !r->view) continue;
        r->view->evaluate(delivery.script, [event = std::string(event), label = delivery.webview_label,
                                            size = delivery.script.size()](const std::string& error) {
            std::fprintf(stderr, "florivex: the event %s (%zu bytes) did not reach the page of window %s: %s\n",
                         event.c_str(), size, label.c_str(), error.c_str());
        });
    }
}

void GtkPlatform::on_host_call(WindowRecord& record, std::string message_json, MessageReply reply,
                               GObjectPtr<JSCContext> context) {
    const std::uint64_t reply_id = next_reply_++;
    pending_replies_.emplace(reply_id, PendingReply{record.label, record.view_serial, std::move(reply),
                                                    std::move(context)});
    auto call = parse_page_call(message_json);
    if (!call) {
        answer(reply_id, false, call.error());
        return;
    }
    if (!gate_) {
        answer(reply_id, false, call_errors::host_not_ready());
        return;
    }
    // Who calls is known from the view the message came on, never from it.
    const Caller caller = caller_for_view(record.label, record.view->current_uri());
    auto answered = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<GtkPlatform> weak = weak_from_this();
    CommandRequest::Reply respond = [weak, reply_id, answered](bool ok, nlohmann::json value) {
        if (answered->exchange(true)) return;
        post_to_main([weak, reply_id, ok, value = std::move(value)] {
            if (auto self = weak.lock()) self->answer(reply_id, ok, value);
        });
    };
    try {
        gate_->route(caller, call->cmd, call->args, respond);
    } catch (const std::exception& e) {
        respond(false, call_errors::failed(call->cmd, e.what()));
    }
}

void GtkPlatform::answer(std::uint64_t reply_id, bool ok, const nlohmann::json& value) {
    auto node = pending_replies_.extract(reply_id);
    if (node.empty()) return;
    PendingReply& pending = node.mapped();
    WindowRecord* r = find(pending.label);
    // A view that is gone gets no answer; the reply is just let go.
    if (!r || r->view_serial != pending.view_serial) return;
    const std::string text = json_text(reply_object(ok, value));
    const auto result = GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(pending.context.get(), text.c_str()));
    webkit_script_message_reply_return_value(pending.reply.get(), result.get());
}

}  // namespace host::gtk
