// The page channel's message and reply texts, and who is calling.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/host.h"

namespace host::gtk {

// The origin of the application's own pages.
inline constexpr std::string_view kPageOrigin = "florivex://localhost/";

struct PageCall {
    std::string cmd;
    nlohmann::json args = nlohmann::json::object();
};

// A page's `{cmd, args}` message as JSON text; `args` may be missing.
Result<PageCall> parse_page_call(std::string_view message_json);

// The caller as the host knows it from the web view of window `label`
// showing `current_uri`.
Caller caller_for_view(std::string_view label, std::string_view current_uri);

// The reply object handed back to the page: {ok: true, value} or
// {ok: false, error: <text>} (a string value is the error text itself).
nlohmann::json reply_object(bool ok, const nlohmann::json& value);

// JSON text of `value`; invalid UTF-8 in its strings becomes U+FFFD.
std::string json_text(const nlohmann::json& value);

// The one-line script that tells the bridge which view it runs in.
std::string view_metadata_script(std::string_view window_label, std::string_view webview_label);

}  // namespace host::gtk
