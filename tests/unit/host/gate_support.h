// Building a call gate around the program's real permission table, and
// waiting for an answer with a time limit.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "fake_platform.h"
#include "host/core/call_gate.h"
#include "host/core/core_modules.h"
#include "host/core/event_hub.h"

namespace host::testing {

struct Answer {
    bool ok = false;
    nlohmann::json value;
};

inline Caller page_of(std::string label, bool local = true) {
    Caller c;
    c.window_label = label;
    c.webview_label = std::move(label);
    c.local = local;
    c.url = local ? "florivex://localhost/index.html" : "https://elsewhere.example/";
    return c;
}

// The answer, or nullopt when none came within ten seconds.
inline std::optional<Answer> ask(CallGate& gate, const Caller& caller, const std::string& cmd,
                                 const nlohmann::json& args = nlohmann::json::object()) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    gate.route(caller, cmd, args, [promise](bool ok, nlohmann::json value) {
        promise->set_value({ok, std::move(value)});
    });
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::nullopt;
    return future.get();
}

inline std::shared_ptr<FakePlatform> widget_platform() {
    auto platform = std::make_shared<FakePlatform>();
    add_widget_windows(*platform);
    platform->store.manage(std::make_shared<EventHub>());
    return platform;
}

}  // namespace host::testing
