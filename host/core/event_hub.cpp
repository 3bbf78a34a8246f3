/*
 * Keeps the listener registry and each starting page's queue of held events behind one mutex, and
 * turns an emitted event into delivery scripts. listen hands out growing ids. deliveries first
 * queues the event for starting pages that lack a matching listener, then builds one script per
 * listening web view. await_page opens a page's queue, take_held drains one event from it when the
 * page subscribes, and page_loaded discards whatever is left.
 */
#include "host/core/event_hub.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace host {

std::uint64_t EventHub::listen(std::string_view webview_label, std::string_view event,
                               std::uint64_t handler_id) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and only grow, so an id removed by unlisten or forget_webview is not handed
    // out again by this hub.
    std::uint64_t id = next_id_++;
    listeners_.emplace(id, Listener{std::string(webview_label), std::string(event), handler_id});
    return id;
}

void EventHub::unlisten(std::string_view webview_label, std::string_view event,
                        std::uint64_t listener_id) {
    std::lock_guard lock(mutex_);
    auto it = listeners_.find(listener_id);
    // A page may only drop its own listeners.
    if (it != listeners_.end() && it->second.webview_label == webview_label &&
        it->second.event == event)
        listeners_.erase(it);
}

void EventHub::forget_webview(std::string_view webview_label) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [&](const auto& entry) { return entry.second.webview_label == webview_label; });
}

std::vector<EventDelivery> EventHub::deliveries(std::string_view event,
                                                std::string_view payload_json,
                                                std::optional<std::string_view> target) {
    // Parsed and written again so that only well-formed JSON, with every
    // non-ASCII character escaped, ever becomes part of a script.
    nlohmann::json payload = nlohmann::json::parse(payload_json, nullptr, false);
    // A payload that fails to parse gets no scripts, and it is not held for starting pages either,
    // because holding happens after this check.
    if (payload.is_discarded()) return {};

    std::vector<EventDelivery> out;
    std::lock_guard lock(mutex_);
    // Runs under the same lock before the listener loop and stores the payload text as the sender
    // gave it, not the rewritten form.
    hold_for_starting_pages(event, payload_json, target);
    for (const auto& [id, listener] : listeners_) {
        if (listener.event != event) continue;
        if (target && listener.webview_label != *target) continue;
        nlohmann::json object = {{"event", listener.event}, {"id", id}, {"payload", payload}};
        std::string call = "window.";
        call.append(kEventDeliveryFunction);
        call.push_back('(');
        call.append(std::to_string(listener.handler_id));
        call.push_back(',');
        // ensure_ascii escapes every non-ASCII character, and the replace handler substitutes
        // invalid UTF-8 instead of throwing.
        call.append(object.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        call.append(");");
        const std::string& page = listener.webview_label;
        // Scripts for one web view are joined, so two listeners in page "main" yield one
        // EventDelivery whose script makes two calls, in listener-id order.
        auto slot = std::find_if(out.begin(), out.end(),
                                 [&page](const EventDelivery& d) { return d.webview_label == page; });
        if (slot == out.end())
            out.push_back({listener.webview_label, std::move(call)});
        else
            slot->script += call;
    }
    return out;
}

void EventHub::hold_for_starting_pages(std::string_view event, std::string_view payload_json,
                                       std::optional<std::string_view> target) {
    for (auto& [label, held] : held_) {
        if (target && label != *target) continue;
        const std::string& page = label;
        const bool listening = std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
            return entry.second.webview_label == page && entry.second.event == event;
        });
        // A page that already listens gets the event through the normal delivery and is not queued
        // as well.
        if (listening) continue;
        // At most kMostHeld (8) events are kept per page; a ninth drops the oldest.
        if (held.size() == kMostHeld) held.erase(held.begin());
        held.push_back({std::string(event), std::string(payload_json)});
    }
}

void EventHub::await_page(std::string_view webview_label) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing queue alone, so a second call keeps the events already held.
    held_.try_emplace(std::string(webview_label));
}

void EventHub::page_loaded(std::string_view webview_label) {
    std::lock_guard lock(mutex_);
    if (auto it = held_.find(webview_label); it != held_.end()) held_.erase(it);
}

std::vector<std::string> EventHub::take_held(std::string_view webview_label, std::string_view event) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    auto it = held_.find(webview_label);
    if (it == held_.end()) return out;
    // Only events of this name are removed; the rest stay, in the order they were sent, for later
    // subscriptions.
    std::erase_if(it->second, [&](HeldEvent& h) {
        if (h.event != event) return false;
        out.push_back(std::move(h.payload_json));
        return true;
    });
    return out;
}

}  // namespace host
