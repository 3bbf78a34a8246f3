// Random page calls: through the call gate, around the program's real
// permission table, the host's modules and the program's own commands; and
// straight into each host module with a random scope. Besides what the
// sanitizers catch:
// - every call through the gate is answered, and within ten seconds;
// - a host operation that is not a row of the table, or comes from anything
//   but a widget window's own page, gets the ACL refusal and nothing else;
// - the shell module hands only web and mail addresses to its launcher;
// - no file-system call succeeds for a path outside the scope it was given.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gate_support.h"
#include "host/core/call_errors.h"
#include "host/utf8_text.h"
#include "manifest/permission_table.h"
#include "shell/commands.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reports a broken property on stderr and aborts, so libFuzzer records the input as a crash.
[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "call gate: %s\n", what.c_str());
    std::abort();
}

// Drops every file-picking request without calling its callback; World puts it into the store
// before any module is set up.
struct NoDialogs : host::DialogService {
    void pick_file(host::FileDialogRequest, host::HostHandle, host::FilePickedCallback) override {}
};

// Pairs of these make the "plugin:module|operation" commands of through_the_gate; kOperations also
// names the operations of straight_to_a_module.
const std::vector<std::string> kModules = {"app",  "dialog", "event", "fs", "image", "menu", "path",
                                           "resources", "shell", "tray", "webview", "window", "nope"};
const std::vector<std::string> kOperations = {
    "available_monitors", "basename", "bundle_type", "close", "current_monitor", "dirname", "emit",
    "emit_to", "exists", "extname", "get_all_windows", "hide", "identifier", "inner_position",
    "inner_size", "is_absolute", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
    "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "join", "listen", "mkdir", "name", "normalize",
    "open", "outer_position", "outer_size", "primary_monitor", "read_dir", "read_file",
    "read_text_file", "register_listener", "remove_listener", "runtime_version", "scale_factor",
    "set_focus", "show", "start_dragging", "title", "unlisten", "version", "webview_position",
    "webview_size", "resolve", "resolve_directory", "set_ignore_cursor_events", "execute", "ask"};
// Beside the three labels that widget_page accepts, a capitalised, an unrelated and an empty
// label.
const std::vector<std::string> kLabels = {"vase", "stuffie", "card", "Vase", "main", ""};
// Object keys that value() takes half the time; otherwise a key is random text of up to 12 bytes.
const std::vector<std::string> kKeys = {"path", "label", "value", "event", "handler", "target", "payload",
                                        "options", "recursive", "paths", "directory", "url", "id",
                                        "eventId", "windowLabel", "webviewLabel", "kind", "with"};
// Strings value() returns whole: addresses the shell check passes or rejects, path pieces, glob
// characters and scope-like words.
const std::vector<std::string> kWords = {"vase", "stuffie", "card", "load-bouquet", "https://example.org/",
                                         "mailto:a@b.c", "file:///etc/passwd", "x.petrune", "..", "/",
                                         "*", "**", "$APPDATA", "Window", "WebviewWindow", "Any"};

// Kept for the whole run through one static instance: a fake platform, a gate over its own module
// set, a second module set called directly, and a sandbox directory on disk.
struct World {
    std::shared_ptr<host::testing::FakePlatform> platform = host::testing::widget_platform();
    host::HostHandle handle{platform};
    // Every key of the table's allowed operations; through_the_gate draws commands from it and
    // judges refusals by it.
    std::set<std::string> rows;
    std::unique_ptr<host::CallGate> gate;
    std::vector<std::unique_ptr<host::Module>> direct;  // called without the gate
    std::string sandbox;

    World() {
        platform->store.manage<host::DialogService>(std::make_shared<NoDialogs>());
        // The table's keys are copied into rows before the table is moved into the gate.
        auto table = manifest::build_permission_table({});
        for (const auto& [key, row] : table.allowed_operations) rows.insert(key);
        gate = std::make_unique<host::CallGate>(std::move(table), modules(), shell::command_callback{}, handle);
        gate->setup_modules();
        // A second, separate set from the gate's, set up against the same handle.
        direct = modules();
        for (auto& module : direct) module->setup(handle);

        // Named by the process id and holding a/b and an empty a/note.txt, so scoped paths have
        // real entries to find.
        sandbox = (fs::temp_directory_path() / ("call-gate-fuzz-" + std::to_string(::getpid()))).string();
        fs::create_directories(sandbox + "/a/b");
        std::FILE* f = std::fopen((sandbox + "/a/note.txt").c_str(), "w");
        if (f) std::fclose(f);
    }

    static std::vector<std::unique_ptr<host::Module>> modules() {
        auto list = host::core_modules();
        list.push_back(host::dialog_module());
        list.push_back(host::fs_module());
        list.push_back(host::shell_module([](const std::string& address) {
            std::string head = address.substr(0, 8);
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!head.starts_with("http://") && !head.starts_with("https://") && !head.starts_with("mailto:"))
                finding("the shell module launched " + address);
            for (char c : address)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) finding("the shell module launched a control character");
            return host::Status::success();
        }));
        return list;
    }
};

template <class T>
const T& pick(FuzzedDataProvider& in, const std::vector<T>& from) {
    // from must not be empty, or size() - 1 wraps to the largest size_t.
    return from[in.ConsumeIntegralInRange<std::size_t>(0, from.size() - 1)];
}

// Text a page could send: JSON strings are always UTF-8.
std::string text(FuzzedDataProvider& in, std::size_t most = 48) {
    return host::repair_utf8(in.ConsumeRandomLengthString(most));
}

std::string path_in(FuzzedDataProvider& in, const std::string& sandbox) {
    // Four shapes: sandbox plus random text, sandbox plus a fixed suffix (some climbing out with
    // ".."), an absolute random path, or a relative one.
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return sandbox + "/" + text(in);
        case 1: return sandbox + pick(in, std::vector<std::string>{"", "/", "/a", "/a/b", "/a/note.txt", "/..", "/a/../.."});
        case 2: return "/" + text(in);
        default: return text(in);
    }
}

json value(FuzzedDataProvider& in, const std::string& sandbox, int depth) {
    // At depth 0 only cases 0-6 are drawn, scalars and strings; above 0, cases 8 and 9 both give
    // objects, and each list or object entry is one level shallower, so depth 3 nests at most
    // three containers.
    switch (in.ConsumeIntegralInRange(0, depth > 0 ? 9 : 6)) {
        case 0: return nullptr;
        case 1: return in.ConsumeBool();
        case 2: return in.ConsumeIntegral<std::int64_t>();
        case 3: return in.ConsumeFloatingPoint<double>();
        case 4: return pick(in, kWords);
        case 5: return text(in);
        case 6: return path_in(in, sandbox);
        case 7: {
            json list = json::array();
            for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) list.push_back(value(in, sandbox, depth - 1));
            return list;
        }
        default: {
            json object = json::object();
            for (int n = in.ConsumeIntegralInRange(0, 5); n > 0; --n)
                object[in.ConsumeBool() ? pick(in, kKeys) : text(in, 12)] = value(in, sandbox, depth - 1);
            return object;
        }
    }
}

host::Caller caller(FuzzedDataProvider& in) {
    host::Caller c;
    c.window_label = in.ConsumeBool() ? pick(in, kLabels) : text(in, 10);
    // The webview label matches the window label in 7 of 8 cases; the caller is local in 3 of 4,
    // with a URL naming its window label.
    c.webview_label = in.ConsumeIntegralInRange(0, 7) ? c.window_label : pick(in, kLabels);
    c.local = in.ConsumeIntegralInRange(0, 3) != 0;
    c.url = c.local ? "florivex://localhost/index.html?type=" + c.window_label : "https://elsewhere.example/";
    return c;
}

bool widget_page(const host::Caller& c) {
    // Exact, case-sensitive match, so "Vase", "main" and any non-local caller are not widget
    // pages.
    return c.local && (c.window_label == "vase" || c.window_label == "stuffie" || c.window_label == "card");
}

void through_the_gate(World& w, FuzzedDataProvider& in) {
    const host::Caller who = caller(in);
    std::string cmd;
    switch (in.ConsumeIntegralInRange(0, 9)) {
        // In 4 of 10 cases a real table row, so allowed calls are exercised too; rows must not be
        // empty.
        case 0: case 1: case 2: case 3: cmd = *std::next(w.rows.begin(), in.ConsumeIntegralInRange<std::size_t>(0, w.rows.size() - 1)); break;
        case 4: case 5: cmd = "plugin:" + pick(in, kModules) + "|" + pick(in, kOperations); break;
        // Two commands of the program itself, which reach the empty command callback given to the
        // gate.
        case 6: cmd = in.ConsumeBool() ? "read_petrune_file" : "get_assets_path"; break;
        case 7: cmd = "plugin:" + text(in, 24); break;
        default: cmd = text(in, 24);
    }
    const json args = value(in, w.sandbox, 3);

    // Shared so the callback keeps the promise alive however late the gate calls it.
    auto answer = std::make_shared<std::promise<host::testing::Answer>>();
    auto got = answer->get_future();
    // A non-object argument is wrapped as {"path": args}, so the gate always receives an object.
    w.gate->route(who, cmd, args.is_object() ? args : json{{"path", args}},
                  [answer](bool ok, json v) { answer->set_value({ok, std::move(v)}); });
    if (got.wait_for(std::chrono::seconds(10)) != std::future_status::ready) finding("no answer to " + cmd);
    const host::testing::Answer a = got.get();

    const bool operation = cmd.starts_with("plugin:");
    // A plugin command outside the table, or from any caller widget_page rejects, must fail with
    // exactly not_allowed(cmd); other answers are not checked.
    if (operation && (!w.rows.contains(cmd) || !widget_page(who))) {
        if (a.ok || a.value != host::call_errors::not_allowed(cmd)) finding(cmd + " passed the gate for " + who.window_label);
    }
    // If the store holds an event hub, it forgets the caller's webview, so this input leaves
    // nothing behind for the next.
    if (auto hub = w.platform->store.try_get<host::EventHub>()) hub->forget_webview(who.webview_label);
}

void straight_to_a_module(World& w, FuzzedDataProvider& in) {
    // No gate and no permission table here: the module sees a random caller whose scope gets up to
    // three globs under the sandbox, each added to allow in 3 of 4 cases and to deny otherwise, as
    // {"path": glob} or a bare string.
    host::Module& module = *w.direct[in.ConsumeIntegralInRange<std::size_t>(0, w.direct.size() - 1)];
    host::Caller who = caller(in);
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        const std::string glob = w.sandbox + "/" +
            pick(in, std::vector<std::string>{"**", "*", "a", "a/*", "a/**", "a/b", "x?", "a/note.txt"});
        (in.ConsumeIntegralInRange(0, 3) ? who.scope.allow : who.scope.deny).push_back(in.ConsumeBool() ? json{{"path", glob}} : json(glob));
    }
    const std::string op = pick(in, kOperations);
    const json args = value(in, w.sandbox, 3);

    int answers = 0;
    bool ok = false;
    // answers is read as soon as call returns, so an offered operation must answer exactly once
    // before returning, and one not offered never.
    const bool offered = module.call(op, args, who, w.handle, [&](bool good, json) {
        ++answers;
        ok = good;
    });
    if (offered && answers != 1) finding("plugin:" + std::string(module.name()) + "|" + op + " answered " + std::to_string(answers) + " times");
    if (!offered && answers != 0) finding("an operation that is not offered answered");

    // Every scope glob lies under the sandbox, so a successful fs call with a string path must
    // land inside it.
    if (module.name() == "fs" && ok && args.is_object() && args.contains("path") && args["path"].is_string()) {
        // What the system is asked about: the text up to its first NUL.
        const std::string seen = args["path"].get<std::string>().c_str();
        // lexically_normal resolves ".." as text without following links; for example sandbox +
        // "/a/../.." normalises to the temp directory and fails the check.
        const std::string normal = fs::absolute(seen).lexically_normal().string();
        const bool inside = normal == w.sandbox || normal == w.sandbox + "/" || normal.starts_with(w.sandbox + "/");
        if (!inside) finding("plugin:fs|" + op + " reached " + normal + " outside its scope");
    }
    if (auto hub = w.platform->store.try_get<host::EventHub>()) hub->forget_webview(who.webview_label);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One World serves every input; the first byte decides between the gate and a direct module
    // call.
    static World world;
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool())
        through_the_gate(world, in);
    else
        straight_to_a_module(world, in);
    // The platform's recorded actions are cleared under its mutex after each input so the list
    // does not grow across the run.
    std::lock_guard lock(world.platform->mutex);
    world.platform->actions.clear();
    return 0;
}
