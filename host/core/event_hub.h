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

    // A window's page is starting, its first one or one in a web view made
    // anew after its web process ended: events sent to it before its script
    // has subscribed are held, so that one sent while the web engine is still
    // starting is not lost. Pages that merely navigate get no such hold.
    void await_page(std::string_view webview_label);
    // That page has finished loading: what it did not subscribe to is dropped.
    void page_loaded(std::string_view webview_label);
    // The held payloads of `event` for the page, handed over once and in the
    // order they were sent; called right after the page subscribed to it.
    std::vector<std::string> take_held(std::string_view webview_label, std::string_view event);

    static constexpr std::size_t kMostHeld = 8;

private:
    struct HeldEvent {
        std::string event;
        std::string payload_json;
    };
    struct Listener {
        std::string webview_label;
        std::string event;
        std::uint64_t handler_id;
    };
    std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::map<std::uint64_t, Listener> listeners_;
    std::map<std::string, std::vector<HeldEvent>, std::less<>> held_;  // pages still starting

    void hold_for_starting_pages(std::string_view event, std::string_view payload_json,
                                 std::optional<std::string_view> target);
};

}  // namespace host
