/*
 * Builds one WebKit view with its own user content manager and wires it to the host. The
 * view-metadata script and then the bridge scripts are injected into the top frame at document
 * start. Messages to the "hostCall" handler are turned into JSON and passed on together with their
 * pending reply. Static signal handlers receive the WebView as user data and forward load,
 * termination and primary-press events to the WebViewEvents callbacks. They also hold the zoom
 * level, suppress context menus and limit navigation to the page origin.
 */
#include "host/gtk/web_view.h"

#include "host/gtk/engine_settings.h"
#include "host/gtk/glib_ptr.h"
#include "host/gtk/page_call.h"

#include <memory>

namespace host::gtk {

namespace {

// The text is copied into a std::string so that webkit_user_script_new gets a NUL-terminated
// string. The holder drops its script reference once the script has been added.
void add_top_frame_script(WebKitUserContentManager* content, std::string_view source) {
    const std::string text(source);
    const GlibPtr<WebKitUserScript, webkit_user_script_unref> script{webkit_user_script_new(
        text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        nullptr, nullptr)};
    webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace

WebView::WebView(WebKitWebContext* context, WebKitWebView* related, const WebViewOptions& options,
                 WebViewEvents events)
    : events_(std::move(events)),
      content_(GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new())),
      zoom_hotkeys_(options.zoom_hotkeys) {
    // The metadata script is added before the bridge scripts, so it is injected ahead of them at
    // document start.
    add_top_frame_script(content_.get(),
                         view_metadata_script(options.window_label, options.webview_label));
    for (std::string_view script : options.bridge_scripts) add_top_frame_script(content_.get(), script);
    // Replies go through the message's WebKitScriptMessageReply. The detailed signal name
    // connected next must carry the same handler name, kHostCallHandler.
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                            kHostCallHandler, nullptr);
    signals_.push_back(connect_signal(content_.get(), "script-message-with-reply-received::hostCall",
                                      G_CALLBACK(on_message), this));

    auto settings = make_view_settings();
    GtkWidget* widget = nullptr;
    // A view related to another joins its web process (and its context).
    if (related)
        widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                         "user-content-manager", content_.get(), "settings",
                                         settings.get(), nullptr));
    else
        widget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content_.get(), "settings",
                                         settings.get(), nullptr));
    // ref_sink turns the new widget's floating reference into one owned by view_, so the view
    // survives being removed from a container.
    view_ = GObjectPtr<WebKitWebView>::ref_sink(WEBKIT_WEB_VIEW(widget));

    if (options.transparent) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view_.get(), &clear);
    }
    // The zoom starts at 1.0. When zoom_hotkeys is off, on_zoom_changed puts any later change back
    // to it.
    webkit_web_view_set_zoom_level(view_.get(), 1.0);
    signals_.push_back(connect_signal(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this));
    signals_.push_back(
        connect_signal(view_.get(), "web-process-terminated", G_CALLBACK(on_terminated), this));
    signals_.push_back(
        connect_signal(view_.get(), "notify::zoom-level", G_CALLBACK(on_zoom_changed), this));
    signals_.push_back(
        connect_signal(view_.get(), "context-menu", G_CALLBACK(on_context_menu), this));
    signals_.push_back(
        connect_signal(view_.get(), "button-press-event", G_CALLBACK(on_button_press), this));
    signals_.push_back(
        connect_signal(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this));
}

std::string WebView::current_uri() const {
    const char* uri = webkit_web_view_get_uri(view_.get());
    return uri ? uri : "";
}

void WebView::load(const std::string& uri) { webkit_web_view_load_uri(view_.get(), uri.c_str()); }

namespace {

using EvaluateFailed = std::function<void(const std::string&)>;

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    // Taking ownership at the top frees the handler on every path, including success.
    const std::unique_ptr<EvaluateFailed> failed(static_cast<EvaluateFailed*>(data));
    GError* raw_error = nullptr;
    // The result value is held only so that it is released; its content is never read.
    const auto value = GObjectPtr<JSCValue>::adopt(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
    const GlibError error(raw_error);
    if (!error) return;
    (*failed)(error->message ? error->message : "unknown error");
}

}  // namespace

// The handler is released to the engine as callback data, and on_evaluated takes it back. There is
// no cancellable, so the callback runs even after this WebView is destroyed.
void WebView::evaluate(const std::string& script, std::function<void(const std::string& error)> failed) {
    // The callback owns the handler until the engine answers.
    auto owned = std::make_unique<EvaluateFailed>(std::move(failed));
    webkit_web_view_evaluate_javascript(view_.get(), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, on_evaluated, owned.release());
}

gboolean WebView::on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self) {
    auto& view = *static_cast<WebView*>(self);
    // A message that cannot be turned into JSON is passed on as empty text.
    const GlibText json{jsc_value_to_json(message, 0)};
    std::string text = json ? json.get() : "";
    // MessageReply takes its own reference to the reply, so the host can answer after this handler
    // has returned.
    if (view.events_.host_call)
        view.events_.host_call(std::move(text), MessageReply(reply),
                               GObjectPtr<JSCContext>::ref(jsc_value_get_context(message)));
    return TRUE;  // answered later, through the reply
}

void WebView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // Listeners of the old document are forgotten when its replacement starts
    // and again when it is committed: a message of the old page may still
    // arrive in between, but none after the commit.
    auto& view = *static_cast<WebView*>(self);
    if ((event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_COMMITTED) && view.events_.navigated)
        view.events_.navigated();
    if (event == WEBKIT_LOAD_FINISHED && view.events_.loaded) view.events_.loaded();
}

void WebView::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
    auto& view = *static_cast<WebView*>(self);
    // Terminations requested through the API are not reported; every other reason reaches
    // process_died.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (view.events_.process_died) view.events_.process_died();
}

void WebView::on_zoom_changed(GObject*, GParamSpec*, gpointer self) {
    auto& view = *static_cast<WebView*>(self);
    // Resetting the level fires this handler again, and the != 1.0 check then stops the loop. With
    // zoom_hotkeys on, any level is kept.
    if (!view.zoom_hotkeys_ && webkit_web_view_get_zoom_level(view.view_.get()) != 1.0)
        webkit_web_view_set_zoom_level(view.view_.get(), 1.0);
}

gboolean WebView::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& view = *static_cast<WebView*>(self);
    // Only the first press of button 1 is reported; the double- and triple-press events that GTK
    // adds for the same clicks are not. The root coordinates are truncated to int, so 120.7
    // becomes 120.
    if (event->type == GDK_BUTTON_PRESS && event->button == 1 && view.events_.pressed)
        view.events_.pressed(static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
    return FALSE;  // the page gets the press as usual
}

gboolean WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
    // A view shows the application's own pages only: a dropped file, a link
    // or a script must not put another document, with the bridge in it,
    // into a widget window. New windows are never opened.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    // Response and other decisions are left to WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Only URIs starting with kPageOrigin load in the view. Anything else, including a request
    // without a URI, is ignored.
    if (uri && std::string_view(uri).starts_with(kPageOrigin)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean WebView::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) {
    return TRUE;  // no context menu
}

}  // namespace host::gtk
