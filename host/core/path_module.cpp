// The path module: path text operations, answered without touching the disk.
#include "host/core/arguments.h"
#include "host/core/call_errors.h"
#include "host/core/core_modules.h"
#include "host/core/path_text.h"
#include "host/core/table_module.h"

namespace host {

namespace {

// Wraps a text-only operation: it reads the required "path" argument, passes it to `answer`, and
// returns the result through call.ok. When call.check rejects the argument, it returns without
// calling ok.
template <class F>
Operation on_path(F answer) {
    return [answer](const OperationCall& call) {
        auto path = text_argument(call.args, call.key, "path");
        if (!call.check(path)) return;
        call.ok(answer(call, *path));
    };
}

}  // namespace

std::unique_ptr<Module> path_module() {
    OperationTable ops;
    // Each of these answers from the text alone, through path_text.
    ops["normalize"] = on_path([](const OperationCall&, const std::string& p) { return path_text::normalize(p); });
    ops["dirname"] = on_path([](const OperationCall&, const std::string& p) { return path_text::dirname(p); });
    ops["extname"] = on_path([](const OperationCall&, const std::string& p) { return path_text::extname(p); });
    ops["is_absolute"] = on_path([](const OperationCall&, const std::string& p) { return path_text::is_absolute(p); });
    ops["basename"] = [](const OperationCall& call) {
        auto path = text_argument(call.args, call.key, "path");
        if (!call.check(path)) return;
        auto ext = optional_text_argument(call.args, call.key, "ext");
        if (!call.check(ext)) return;
        // A missing "ext" becomes "", which basename treats as no suffix to remove.
        call.ok(path_text::basename(*path, ext->value_or("")));
    };
    ops["join"] = [](const OperationCall& call) {
        // Arguments that are not an object are handled as if "paths" were missing.
        auto it = call.args.is_object() ? call.args.find("paths") : call.args.end();
        std::vector<std::string> parts;
        // One part that is not a string fails the whole call; ["a", 1] is an example.
        bool ok = it != call.args.end() && it->is_array();
        if (ok)
            for (const auto& part : *it) {
                if (!part.is_string()) {
                    ok = false;
                    break;
                }
                parts.push_back(part.get<std::string>());
            }
        if (!ok) {
            call.fail(call_errors::invalid_argument(call.key, "paths", "a list of text values"));
            return;
        }
        // Empty parts are skipped and the result is normalized, so ["a", "", "../b"] gives "b".
        call.ok(path_text::join(parts));
    };
    return std::make_unique<TableModule>("path", std::move(ops));
}

}  // namespace host
