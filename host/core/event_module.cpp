// The event module: a page listens for events, stops listening, and sends
// events of its own to every page or to one.
#include <cstdint>

#include "host/core/arguments.h"
#include "host/core/call_errors.h"
#include "host/core/core_modules.h"
#include "host/core/event_hub.h"
#include "host/core/table_module.h"

namespace host {

namespace {

// 2^53 - 1, the largest integer a JavaScript number holds exactly, so ids and handler numbers come
// back from the page unchanged.
constexpr std::uint64_t kLargestPageInteger = (std::uint64_t{1} << 53) - 1;

// The name must be non-empty, and each character an ASCII letter, digit, '-', '/', ':' or '_':
// "window:ready" passes, "a b" does not.
bool is_event_name(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '/' || c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

Result<std::string> event_argument(const OperationCall& call) {
    auto name = text_argument(call.args, call.key, "event");
    // A missing or non-text event keeps text_argument's error; only a text value with a bad
    // character gets this narrower message.
    if (name && !is_event_name(*name))
        return Error{call_errors::invalid_argument(
            call.key, "event", "an event name of letters, digits, '-', '/', ':' and '_'")};
    return name;
}

Result<std::uint64_t> number_argument(const OperationCall& call, std::string_view key) {
    auto it = call.args.is_object() ? call.args.find(key) : call.args.end();
    // The number may be stored as unsigned, signed or floating, so each kind is checked: 7 and 7.0
    // give 7, while -1, 7.5 and 2^53 are refused.
    if (it != call.args.end() && it->is_number_unsigned() && it->get<std::uint64_t>() <= kLargestPageInteger)
        return it->get<std::uint64_t>();
    if (it != call.args.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
        std::uint64_t(it->get<std::int64_t>()) <= kLargestPageInteger)
        return std::uint64_t(it->get<std::int64_t>());
    if (it != call.args.end() && it->is_number_float()) {
        double d = it->get<double>();
        // The range test comes first so the conversion to uint64_t only sees values it can hold,
        // and the round trip rejects fractions.
        if (d >= 0 && d <= double(kLargestPageInteger) && d == double(std::uint64_t(d)))
            return std::uint64_t(d);
    }
    return Error{call_errors::invalid_argument(call.key, key, "a whole number from 0 to 2^53-1")};
}

std::string payload_of(const OperationCall& call) {
    auto it = call.args.is_object() ? call.args.find("payload") : call.args.end();
    // A missing payload becomes JSON null and is sent as "null".
    nlohmann::json payload = it == call.args.end() ? nlohmann::json() : *it;
    // This dump keeps non-ASCII text as it is, and invalid UTF-8 is replaced rather than throwing;
    // the hub re-parses and escapes it later.
    return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "vase", or {label: "vase"} as the page's event interface writes a target.
Result<std::string> target_argument(const OperationCall& call) {
    auto it = call.args.is_object() ? call.args.find("target") : call.args.end();
    if (it != call.args.end()) {
        if (it->is_string()) return it->get<std::string>();
        if (it->is_object()) {
            auto label = it->find("label");
            if (label != it->end() && label->is_string()) return label->get<std::string>();
        }
    }
    return Error{call_errors::invalid_argument(call.key, "target", "a web-view label")};
}

}  // namespace

std::unique_ptr<Module> event_module() {
    OperationTable ops;
    ops["listen"] = [](const OperationCall& call) {
        auto event = event_argument(call);
        if (!call.check(event)) return;
        auto handler = number_argument(call, "handler");
        if (!call.check(handler)) return;
        auto hub = call.handle.platform().state().get<EventHub>();
        // The page gets its listener id first, then the held events are sent to this page alone.
        call.ok(hub->listen(call.caller.webview_label, *event, *handler));
        // What was sent while this page was still starting reaches it now.
        for (std::string& payload : hub->take_held(call.caller.webview_label, *event))
            (void)call.handle.platform().emit_to(call.caller.webview_label, *event, std::move(payload));
    };
    ops["unlisten"] = [](const OperationCall& call) {
        auto event = event_argument(call);
        if (!call.check(event)) return;
        auto id = number_argument(call, "id");
        if (!call.check(id)) return;
        // The answer is null whether or not a listener was removed.
        call.handle.platform().state().get<EventHub>()->unlisten(call.caller.webview_label, *event, *id);
        call.ok(nullptr);
    };
    ops["emit"] = [](const OperationCall& call) {
        auto event = event_argument(call);
        if (!call.check(event)) return;
        // The page gets emit's own result, success or error.
        call.answer(call.handle.platform().emit(*event, payload_of(call)));
    };
    ops["emit_to"] = [](const OperationCall& call) {
        // The target is read before the event, so a call with both wrong reports the target.
        auto target = target_argument(call);
        if (!call.check(target)) return;
        auto event = event_argument(call);
        if (!call.check(event)) return;
        call.answer(call.handle.platform().emit_to(*target, *event, payload_of(call)));
    };
    // The hub is the backend's; without it no page could ever hear an event.
    return std::make_unique<TableModule>("event", std::move(ops), [](const HostHandle& handle) {
        (void)handle.platform().state().get<EventHub>();
    });
}

}  // namespace host
