// The webview module: the calling page's own view, which fills its window.
#include "host/core/call_errors.h"
#include "host/core/core_modules.h"
#include "host/core/table_module.h"

namespace host {

namespace {

template <class F>
Operation own_view(F answer) {
    return [answer](const OperationCall& call) {
        auto state = call.handle.platform().window_state(call.caller.window_label);
        if (!state) {
            call.fail(call_errors::no_window(call.caller.window_label));
            return;
        }
        call.ok(answer(*state));
    };
}

}  // namespace

std::unique_ptr<Module> webview_module() {
    OperationTable ops;
    ops["webview_size"] = own_view([](const WindowState& s) {
        return nlohmann::json{{"width", s.width}, {"height", s.height}};
    });
    // Relative to the window, whose whole inside the view takes.
    ops["webview_position"] = own_view([](const WindowState&) { return nlohmann::json{{"x", 0}, {"y", 0}}; });
    return std::make_unique<TableModule>("webview", std::move(ops));
}

}  // namespace host
