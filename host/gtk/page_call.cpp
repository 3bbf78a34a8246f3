/*
 * Turns a page's JSON message into a command and arguments, names the calling view, and builds the
 * texts sent back: the reply object and the script that tells the bridge its labels. json_text
 * does the serialising for the script, and for the reply's error text when the error is not a
 * string.
 */
#include "host/gtk/page_call.h"

namespace host::gtk {

std::string json_text(const nlohmann::json& value) {
    // Compact one-line output, non-ASCII kept as UTF-8, and the replace handler so that bad UTF-8
    // cannot make dump throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<PageCall> parse_page_call(std::string_view message_json) {
    // Without exceptions, malformed text parses to a discarded value, which is not an object and
    // so fails the next check.
    auto message = nlohmann::json::parse(message_json, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return Error{"invalid host call: the message is not an object"};
    auto cmd = message.find("cmd");
    // {"cmd": 5} and {"cmd": ""} are both refused.
    if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
        return Error{"invalid host call: the command name is missing"};
    PageCall call{cmd->get<std::string>()};
    auto args = message.find("args");
    // Missing or null args keep the default empty object; an array or number is refused.
    if (args != message.end() && !args->is_null()) {
        if (!args->is_object()) return Error{"invalid host call: the arguments are not an object"};
        call.args = *args;
    }
    return call;
}

Caller caller_for_view(std::string_view label, std::string_view current_uri) {
    Caller caller;
    caller.window_label = std::string(label);
    caller.webview_label = std::string(label);
    // Only a URI that begins with kPageOrigin counts as the application's own page.
    caller.local = current_uri.starts_with(kPageOrigin);
    caller.url = std::string(current_uri);
    return caller;
}

nlohmann::json reply_object(bool ok, const nlohmann::json& value) {
    if (ok) return {{"ok", true}, {"value", value}};
    // A non-string error is sent as its JSON text, so {"code": 3} arrives as that text in a
    // string.
    return {{"ok", false}, {"error", value.is_string() ? value.get<std::string>() : json_text(value)}};
}

std::string view_metadata_script(std::string_view window_label, std::string_view webview_label) {
    // Each label is JSON-encoded, so quotes or backslashes in it still form a valid script string
    // literal.
    const auto text = [](std::string_view s) { return json_text(nlohmann::json(std::string(s))); };
    return "window.__HOST_VIEW__ = Object.freeze({windowLabel: " + text(window_label) +
           ", webviewLabel: " + text(webview_label) + "});";
}

}  // namespace host::gtk
