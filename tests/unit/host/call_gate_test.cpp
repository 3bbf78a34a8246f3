/*
 * Drives CallGate end to end with the permission table from build_permission_table, the core
 * modules, the fs module and a recording shell module. The first test walks a list of cases
 * through the gate and checks each answer's flag and exact text. The later tests check narrower
 * rules: the table's scopes reaching the fs module, window calls acting only on the caller's own
 * window, program commands seeing only the gate's caller, running on worker threads and answering
 * once, a missing handler, and duplicate module names ending the process.
 */
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "gate_support.h"
#include "host/core/call_errors.h"

namespace host::testing {
namespace {

// The program's two commands, as a handler that uses the host's argument
// reading.
bool program_commands(CommandRequest& request) {
    // Returning true marks a command handled; returning false makes the gate answer "Command
    // <name> not found", as the cases show.
    if (request.name() == "get_assets_path") {
        request.resolve("/opt/assets");
        return true;
    }
    if (request.name() == "read_petrune_file") {
        // A missing or non-text path gives the same error, "invalid argument `path` ... expected a
        // text value", as the two argument cases show.
        auto path = request.string_arg("path");
        if (!path) {
            request.reject(path.error());
            return true;
        }
        request.resolve("read " + *path);
        return true;
    }
    return false;
}

// Fixture holding the fake widget platform, the gate, and each argument the shell module was asked
// to open. The opener lambda captures this, so a Gate must not be copied or moved.
struct Gate {
    std::shared_ptr<FakePlatform> platform = widget_platform();
    std::unique_ptr<CallGate> gate;
    std::vector<std::string> opened;

    explicit Gate(CommandHandler handler = program_commands) {
        auto modules = core_modules();
        modules.push_back(fs_module());
        modules.push_back(shell_module([this](const std::string& a) {
            opened.push_back(a);
            // Reporting success without running anything lets shell calls be checked from opened.
            return Status::success();
        }));
        gate = std::make_unique<CallGate>(manifest::build_permission_table({}), std::move(modules),
                                          std::move(handler), HostHandle(platform));
        // Called after construction; the event tests also call setup_modules on their gates before
        // asking.
        gate->setup_modules();
    }
};

struct GateCase {
    const char* what;
    Caller caller;
    std::string cmd;
    nlohmann::json args;
    bool ok;
    nlohmann::json value;  // the answer, or the error text; null: not compared
};

TEST(CallGate, AdmitsRefusesAndRoutesAsTheTableSays) {
    using nlohmann::json;
    const json listen = {{"event", "load-bouquet"}, {"handler", 7}};
    // set_ignore_cursor_events is refused even from widget pages, because the table has no row for
    // it.
    const std::string acl_click = "Command plugin:window|set_ignore_cursor_events not allowed by ACL";
    const std::vector<GateCase> cases = {
        {"vase listens", page_of("vase"), "plugin:event|listen", listen, true, nullptr},
        {"stuffie listens", page_of("stuffie"), "plugin:event|listen", listen, true, nullptr},
        {"card listens", page_of("card"), "plugin:event|listen", listen, true, nullptr},
        {"click-through, vase", page_of("vase"), "plugin:window|set_ignore_cursor_events",
         {{"label", "vase"}, {"value", true}}, false, acl_click},
        {"click-through, card", page_of("card"), "plugin:window|set_ignore_cursor_events",
         {{"label", "card"}, {"value", true}}, false, acl_click},
        {"offered by the host but not in the table", page_of("vase"), "plugin:window|minimize", {},
         false, "Command plugin:window|minimize not allowed by ACL"},
        {"module name in another case", page_of("vase"), "plugin:Event|listen", listen, false,
         "Command plugin:Event|listen not allowed by ACL"},
        {"operation in another case", page_of("vase"), "plugin:event|Listen", listen, false,
         "Command plugin:event|Listen not allowed by ACL"},
        {"label with a capital", page_of("Vase"), "plugin:event|listen", listen, false,
         "Command plugin:event|listen not allowed by ACL"},
        {"other label", page_of("main"), "plugin:window|title", {}, false,
         "Command plugin:window|title not allowed by ACL"},
        {"empty label", page_of(""), "plugin:event|listen", listen, false,
         "Command plugin:event|listen not allowed by ACL"},
        {"remote page in a widget window", page_of("vase", false), "plugin:event|listen", listen,
         false, "Command plugin:event|listen not allowed by ACL"},
        {"file read outside the empty scope", page_of("card"), "plugin:fs|read_file",
         {{"path", "/etc/passwd"}}, false, "forbidden path: /etc/passwd"},
        {"scope permission name in an operation's place", page_of("card"),
         "plugin:fs|scope-app-index", {}, false,
         "Command plugin:fs|scope-app-index is not available: module fs has no operation scope-app-index"},
        {"admitted, module not registered", page_of("card"), "plugin:dialog|open", {}, false,
         "Command plugin:dialog|open is not available: the host has no module dialog"},
        {"program command from a widget window", page_of("stuffie"), "get_assets_path", {}, true,
         "/opt/assets"},
        {"program command from anywhere", page_of("main", false), "get_assets_path", {}, true,
         "/opt/assets"},
        {"program command in another case", page_of("vase"), "Get_assets_path", {}, false,
         "Command Get_assets_path not found"},
        {"unknown command", page_of("vase"), "x", {}, false, "Command x not found"},
        {"argument of the wrong kind", page_of("vase"), "read_petrune_file", {{"path", 5}}, false,
         "invalid argument `path` for command `read_petrune_file`: expected a text value"},
        {"argument missing", page_of("vase"), "read_petrune_file", {}, false,
         "invalid argument `path` for command `read_petrune_file`: expected a text value"},
        {"argument given", page_of("vase"), "read_petrune_file", {{"path", "/a.petrune"}}, true,
         "read /a.petrune"},
        {"a label claimed in the message does not count", page_of("main"), "plugin:window|title",
         {{"label", "vase"}}, false, "Command plugin:window|title not allowed by ACL"},
    };
    // One gate serves every case in order, so a case that changed state would affect those after
    // it.
    Gate g;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ask yields an empty result when no reply came.
        auto answer = ask(*g.gate, c.caller, c.cmd, c.args);
        ASSERT_TRUE(answer) << "no answer";
        EXPECT_EQ(answer->ok, c.ok) << answer->value;
        if (!c.value.is_null()) {
            EXPECT_EQ(answer->value, c.value);
        }
    }
    // The fixture's platform recorded nothing over the whole list, so no case reached it.
    EXPECT_TRUE(g.platform->recorded().empty()) << "a refused call reached the platform";
}

// Scopes combine: the global fs scope allows everything under dir, and scope 7 on read_text_file
// denies secret.txt. So note.txt reads, secret.txt is refused despite the global allow, and
// /etc/passwd falls outside the allow.
TEST(CallGate, HandsTheTablesScopesToTheModule) {
    // The process id keeps concurrent runs from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("gate-scope-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "note.txt") << "kept"; }
    { std::ofstream(dir / "secret.txt") << "hidden"; }

    auto table = manifest::build_permission_table({});
    table.global_scopes["fs"].allow = std::vector<nlohmann::json>{{{"path", dir.string() + "/**"}}};
    // at throws if the table lacks the read_text_file row; every grant of that row is pointed at
    // scope 7.
    for (auto& grant : table.allowed_operations.at("plugin:fs|read_text_file").grants) grant.scope_id = 7;
    table.operation_scopes[7].deny = std::vector<nlohmann::json>{{{"path", dir.string() + "/secret.txt"}}};
    auto modules = core_modules();
    modules.push_back(fs_module());
    CallGate gate(std::move(table), std::move(modules), {}, HostHandle(widget_platform()));

    auto read = [&](const std::string& path) {
        return ask(gate, page_of("card"), "plugin:fs|read_text_file", {{"path", path}});
    };
    auto kept = read((dir / "note.txt").string());
    auto hidden = read((dir / "secret.txt").string());
    auto elsewhere = read("/etc/passwd");
    // Removed before the asserts, so a failing assert does not leave the files behind; the answers
    // are already held.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(kept && hidden && elsewhere);
    EXPECT_EQ(kept->value, "kept");
    EXPECT_EQ(hidden->value, "forbidden path: " + (dir / "secret.txt").string());
    EXPECT_EQ(elsewhere->value, "forbidden path: /etc/passwd");
}

// A mutating window call may act only on the caller's own window: the card may drag itself but not
// hide the vase, and only the drag reaches the platform.
TEST(CallGate, WindowCallsActOnTheCallersOwnWindowOnly) {
    Gate g;
    auto own = ask(*g.gate, page_of("card"), "plugin:window|start_dragging");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->ok) << own->value;
    auto other = ask(*g.gate, page_of("card"), "plugin:window|hide", {{"label", "vase"}});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->ok);
    EXPECT_EQ(g.platform->recorded(), std::vector<std::string>{"start_dragging card"});

    // Queries may name another window.
    g.platform->windows["vase"].title = "Vase";
    auto title = ask(*g.gate, page_of("card"), "plugin:window|title", {{"label", "vase"}});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->value, "Vase");
}

// The handler echoes r.caller(). The arguments claim another label and a local page, but the
// answer must match the caller the gate was given, for both a local card and a remote vase.
TEST(CallGate, ProgramCommandsLearnTheCallerFromTheGate) {
    Gate g([](CommandRequest& r) {
        const Caller& c = r.caller();
        r.resolve({c.window_label, c.webview_label, c.local, c.url});
        return true;
    });
    for (const Caller& caller : {page_of("card"), page_of("vase", false)}) {
        SCOPED_TRACE(caller.url);
        auto a = ask(*g.gate, caller, "whoami", {{"window_label", "other"}, {"local", true}});
        ASSERT_TRUE(a);
        EXPECT_EQ(a->value, nlohmann::json({caller.window_label, caller.webview_label, caller.local, caller.url}));
    }
}

// The handler answers twice; only the first answer may count, so no "error" appears and replies
// stays 200. "silent" replies through ask, not this lambda, so it is not counted in replies.
TEST(CallGate, ProgramCommandsRunOffTheCallingThreadAndAnswerOnce) {
    std::atomic<int> on_caller_thread = 0;
    const auto caller_thread = std::this_thread::get_id();
    std::atomic<int> replies = 0;
    {
        Gate g([&](CommandRequest& r) {
            if (std::this_thread::get_id() == caller_thread) ++on_caller_thread;
            if (r.name() == "silent") return true;  // handled, never answered
            r.resolve(r.name());
            r.reject("second answer");  // ignored
            return true;
        });
        constexpr int kCalls = 200;
        std::mutex m;
        std::condition_variable cv;
        std::vector<nlohmann::json> values;
        for (int i = 0; i < kCalls; ++i)
            g.gate->route(page_of("vase"), "c" + std::to_string(i), {}, [&](bool ok, nlohmann::json v) {
                ++replies;
                std::lock_guard lock(m);
                values.push_back(ok ? v : nlohmann::json("error"));
                cv.notify_all();
            });
        std::unique_lock lock(m);
        // The ten-second limit turns a lost reply into a failure instead of a hang.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return values.size() == kCalls; }));
        lock.unlock();
        EXPECT_EQ(std::count(values.begin(), values.end(), nlohmann::json("error")), 0);

        auto silent = ask(*g.gate, page_of("vase"), "silent");
        ASSERT_TRUE(silent);
        // A handler that claims a command but never answers still yields one reply, made by the
        // gate.
        EXPECT_EQ(silent->value, "Command silent ended without an answer");
    }  // the gate waits for its workers here
    // No handler call ran on the test's own thread.
    EXPECT_EQ(on_caller_thread, 0);
    EXPECT_EQ(replies, 200);
}

TEST(CallGate, WithoutACommandHandlerEveryCommandIsNotFound) {
    // An empty CommandHandler makes every program command "not found", even a name
    // program_commands would handle.
    Gate g(CommandHandler{});
    auto answer = ask(*g.gate, page_of("vase"), "get_assets_path");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value, "Command get_assets_path not found");
}

TEST(CallGateDeathTest, TwoModulesOfOneNameAreFatal) {
    auto twice = [] {
        std::vector<std::unique_ptr<Module>> modules;
        modules.push_back(path_module());
        modules.push_back(path_module());
        CallGate gate(manifest::build_permission_table({}), std::move(modules), {}, {});
    };
    // EXPECT_DEATH runs the lambda in a child process and matches the message of the abort.
    EXPECT_DEATH(twice(), "two host modules are named path");
}

}  // namespace
}  // namespace host::testing
