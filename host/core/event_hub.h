// Which page listens for which event, and the script that delivers an event
// to a page.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The page-side function, defined by the bridge's main script as a
// non-enumerable, read-only member of `window`, that a delivery script calls
// with the page's handler number and the event object {event, id, payload}
// (`id` is the listener's id).
inline constexpr std::string_view kEventDeliveryFunction = "__hostDeliverEvent";

struct EventDelivery {
    std::string webview_label;
    std::string script;  // evaluate in that page
};

// Thread-safe.
class EventHub {
public:
    // Registers the page's handler `handler_id` for `event`; returns the
    // listener's id.
    std::uint64_t listen(std::string_view webview_label, std::string_view event,
                         std::uint64_t handler_id);
    void unlisten(std::string_view webview_label, std::string_view event, std::uint64_t listener_id);
    // A page that navigated or whose web process died has no listeners left.
    void forget_webview(std::string_view webview_label);

    // The scripts that deliver `event` with the serialized JSON payload to
    // every listening page (only `target`'s when given), one script per web
    // view. A payload that is not valid JSON is delivered to nobody.
    std::vector<EventDelivery> deliveries(std::string_view event, std::string_view payload_json,
                                          std::optional<std::string_view> target = std::nullopt);

private:
    struct Listener {
        std::string webview_label;
        std::string event;
        std::uint64_t handler_id;
    };
    std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::map<std::uint64_t, Listener> listeners_;
};

}  // namespace host
