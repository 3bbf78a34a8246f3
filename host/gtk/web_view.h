// One window's web view: its own user content manager with the bridge
// scripts and the "hostCall" message handler, and the signals the host acts
// on.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

// Name of the page channel's message handler.
inline constexpr const char* kHostCallHandler = "hostCall";

// A reference to a message's pending reply (a boxed type, not a GObject).
class MessageReply {
public:
    MessageReply() = default;
    explicit MessageReply(WebKitScriptMessageReply* reply)
        : reply_(reply ? webkit_script_message_reply_ref(reply) : nullptr) {}
    MessageReply(MessageReply&& o) noexcept : reply_(std::exchange(o.reply_, nullptr)) {}
    MessageReply& operator=(MessageReply&& o) noexcept {
        std::swap(reply_, o.reply_);
        return *this;
    }
    MessageReply(const MessageReply&) = delete;
    MessageReply& operator=(const MessageReply&) = delete;
    ~MessageReply() {
        if (reply_) webkit_script_message_reply_unref(reply_);
    }
    WebKitScriptMessageReply* get() const { return reply_; }

private:
    WebKitScriptMessageReply* reply_ = nullptr;
};

struct WebViewOptions {
    std::string window_label;
    std::string webview_label;
    bool transparent = false;
    bool zoom_hotkeys = false;
    std::vector<std::string_view> bridge_scripts;  // injected after the view metadata
};

struct WebViewEvents {
    // A page call: the message as JSON text, with its reply and the JSC
    // context to build the answer in.
    std::function<void(std::string message_json, MessageReply reply, GObjectPtr<JSCContext> context)>
        host_call;
    // A new document is about to replace the old one (navigation, reload).
    std::function<void()> navigated;
    // The document has finished loading.
    std::function<void()> loaded;
    // A press of the primary button, at this screen position (logical px).
    std::function<void(int root_x, int root_y, std::uint32_t time)> pressed;
    // The web process ended abnormally.
    std::function<void()> process_died;
};

class WebView {
public:
    // `related` (may be null) is a view whose web process this one shares.
    WebView(WebKitWebContext* context, WebKitWebView* related, const WebViewOptions& options,
            WebViewEvents events);
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;
    ~WebView() = default;

    WebKitWebView* view() const { return view_.get(); }
    GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
    std::string current_uri() const;

    void load(const std::string& uri);
    // Runs `script` in the page; the result is not looked at. When the
    // script cannot be run or throws, `failed` gets the engine's message, on
    // the main thread, possibly after this view is gone.
    void evaluate(const std::string& script, std::function<void(const std::string& error)> failed);

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    static void on_zoom_changed(GObject*, GParamSpec*, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                    WebKitHitTestResult*, gpointer);

    WebViewEvents events_;
    GObjectPtr<WebKitUserContentManager> content_;
    GObjectPtr<WebKitWebView> view_;
    bool zoom_hotkeys_ = false;
    std::vector<SignalConnection> signals_;
};

}  // namespace host::gtk
