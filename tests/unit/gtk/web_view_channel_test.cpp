// The page channel, the URI schemes and the recovery from an ended web
// process, with real web views. Needs an X display (Xvfb will do); skipped
// without one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/core/core_modules.h"
#include "host/core/event_hub.h"
#include "host/gtk/gtk_platform.h"
#include "host/gtk/main_loop.h"

namespace host::gtk {
namespace {

// The page: reports what it sees through the channel, as "report" calls.
constexpr std::string_view kPage = R"(<!doctype html><html><body><script>
const call = (cmd, args) => window.webkit.messageHandlers.hostCall.postMessage({cmd, args});
const where = window.__HOST_VIEW__.windowLabel;
const report = (what, value) => call('report', {where, what, value: JSON.stringify(value)});
call('plugin:probe|who', {window_label: 'someone-else'}).then((r) => report('who', r));
report('bridge', window.__bridge_ran === true);
call('echo', {x: [1, 'two']}).then((r) => report('echo', r));
call('plugin:window|minimize', {}).then((r) => report('refused', r));
// Window operations name a label, as the bridge sends them; it never says who
// is calling.
call('plugin:window|hide', {label: where === 'one' ? 'two' : 'one'}).then((r) => report('hide-other', r));
call('nope').then((r) => report('unknown', r));
fetch('/missing.png').then((r) => report('fallback', [r.status, r.headers.get('content-type'),
  r.headers.get('content-security-policy')]), () => report('fallback', 'failed'));
fetch('asset://localhost/etc/hostname').then(() => report('asset', 'loaded'), () => report('asset', 'failed'));
fetch('/data.json').then((r) => r.text()).then((t) => report('data', t), () => report('data', 'failed'));
// A view keeps the application's page: a navigation away is refused, so the
// page lives on to report.
location.href = 'about:blank';
setTimeout(() => report('stayed', location.protocol), 300);
</script></body></html>)";

// A page that listens for "news" but has no delivery function, so every
// script that delivers an event to it fails.
constexpr std::string_view kListeningPage = R"(<!doctype html><html><body><script>
const call = (cmd, args) => window.webkit.messageHandlers.hostCall.postMessage({cmd, args});
call('plugin:event|listen', {event: 'news', handler: 1}).then(
  () => call('report', {where: 'listener', what: 'listening', value: 'yes'}));
</script></body></html>)";

// A page that reports each of its loads under a name of its own.
constexpr std::string_view kLoadCountingPage = R"(<!doctype html><html><body><script>
window.webkit.messageHandlers.hostCall.postMessage(
  {cmd: 'report', args: {where: 'counted', what: 'load ' + Math.random(), value: ''}});
</script></body></html>)";

// Serves four fixed paths and nothing else. The first channel test expects every other path to be
// answered with the page.
class FakeResources : public manifest::ResourceProvider {
public:
    std::optional<manifest::Bytes> get_resource(std::string_view path) const override {
        if (path == "/index.html") return manifest::Bytes(kPage.begin(), kPage.end());
        if (path == "/listen.html") return manifest::Bytes(kListeningPage.begin(), kListeningPage.end());
        if (path == "/counted.html") return manifest::Bytes(kLoadCountingPage.begin(), kLoadCountingPage.end());
        // The two bytes "{}" come back as the page's "data" report.
        if (path == "/data.json") return manifest::Bytes{'{', '}'};
        return std::nullopt;
    }
    std::vector<manifest::StoredResource> list_resources() const override { return {}; }
    std::vector<manifest::InlineScriptHash> hashes_for_page(std::string_view) const override { return {}; }
};

// Filled by the command handler and read by the tests, both under the mutex. Values are the JSON
// text each page made with JSON.stringify.
struct Reports {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, std::string>> by_window;  // label → what → value
    // operator[] inserts an empty map for an unseen label, so asking before any report gives 0.
    std::size_t count(const std::string& label) {
        std::lock_guard lock(mutex);
        return by_window[label].size();
    }
};

// Answers with the caller as the host knows it.
class ProbeModule : public Module {
public:
    // Answers "who" with the caller as the host derived it. Any other operation returns false and
    // is left unhandled.
    std::string_view name() const override { return "probe"; }
    bool call(std::string_view operation, const nlohmann::json&, const Caller& caller, const HostHandle&,
              const CommandRequest::Reply& reply) override {
        if (operation != "who") return false;
        // The arguments are ignored, so a window_label the page sends cannot change the answer.
        reply(true, {{"window", caller.window_label}, {"webview", caller.webview_label}, {"local", caller.local}});
        return true;
    }
};

// The live web processes among this process's descendants.
std::vector<pid_t> web_processes() {
    struct Entry {
        pid_t parent;
        std::string name;
        char state;
    };
    // Maps each /proc entry to its parent, name and state, read from its stat file.
    std::map<pid_t, Entry> entries;
    for (const auto& dir : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = dir.path().filename().string();
        // Skips non-numeric entries such as "self".
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(dir.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (name) state parent ...", where the name may hold anything.
        const auto open = line.find('('), close = line.rfind(')');
        // After ')' come a space, the state character, another space, then the parent pid. A line
        // too short to reach the parent field is skipped.
        if (open == std::string::npos || close == std::string::npos || close + 4 > line.size()) continue;
        // The name lies between the first '(' and the last ')', so a name holding parentheses is
        // still read whole.
        entries[std::stoi(pid)] = {std::atoi(line.c_str() + close + 4), line.substr(open + 1, close - open - 1),
                                   line[close + 2]};
    }
    std::vector<pid_t> found;
    for (const auto& [pid, entry] : entries) {
        // The kernel cuts names in stat to 15 characters, hence the short prefix. Zombies ('Z') no
        // longer run and are skipped.
        if (!entry.name.starts_with("WebKitWebProces") || entry.state == 'Z') continue;
        // Walks up the parent chain until pid 1 or an unknown pid. A process counts when any
        // ancestor is this test process.
        for (pid_t up = entry.parent; up > 1 && entries.contains(up); up = entries[up].parent) {
            if (up == ::getpid()) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

// Turns the default main context without blocking until done holds. It returns false once the
// limit passes, so it spins while idle.
bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
    }
    return true;
}

// Each test gets a platform with a bridge script, fake resources, a content security policy, a
// clock that only the test moves, and a handler for "echo" and "report". The permission table
// grants the probe, window hide and event listen operations to every window and web view.
class WebViewChannelTest : public testing::Test {
protected:
    void SetUp() override {
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
        mark_main_thread();
        auto state = std::make_shared<StateStore>();
        state->manage(std::make_shared<EventHub>());
        PlatformConfig config;
        config.identifier = "test.gtk-host.channel";
        // The flag is true only if the view metadata was defined before the bridge script ran, so
        // the page's "bridge" report checks that order.
        config.bridge_scripts = {"window.__bridge_ran = window.__HOST_VIEW__ !== undefined;"};
        config.resources = std::make_unique<FakeResources>();
        config.security.content_security_policy =
            "default-src 'self'; script-src 'self' 'unsafe-inline'; connect-src 'self' asset:";
        // The lambda copies the shared pointer, so the platform always reads the time the test set
        // through now_.
        config.now = [now = now_] { return *now; };
        platform_ = std::make_shared<GtkPlatform>(state, std::move(config));
        platform_->start_web_context();
        // The handler keeps its own share of the reports, so it can outlive the fixture's member.
        auto reports = reports_;
        CommandHandler handler = [reports](CommandRequest& request) {
            if (request.name() == "echo") {
                // Echo answers with its own arguments, so the page gets back {x: [1, "two"]}.
                request.resolve(request.args());
                return true;
            }
            if (request.name() == "report") {
                // The page's own idea of its window, checked against the
                // host's by the "who" answer.
                std::lock_guard lock(reports->mutex);
                // Reports are filed under the window the page names itself. The probe's "who"
                // answer is what checks that against the host.
                auto view = request.args().at("where").get<std::string>();
                reports->by_window[view][request.args().at("what").get<std::string>()] =
                    request.args().at("value").get<std::string>();
                request.resolve(nullptr);
                return true;
            }
            // False leaves the command unhandled, which is how "nope" gets its error.
            return false;
        };
        manifest::PermissionTable table;
        manifest::OperationGrant grant;
        // "*" matches any label. std::get takes the compiled pattern out of the result.
        grant.window_patterns.push_back(std::get<manifest::GlobPattern>(manifest::GlobPattern::compile("*")));
        grant.webview_patterns.push_back(std::get<manifest::GlobPattern>(manifest::GlobPattern::compile("*")));
        // "plugin:window|minimize" is not granted, so the page's minimize call is refused and
        // named in the error.
        table.allowed_operations["plugin:probe|who"] = {"plugin:probe|who", {grant}};
        table.allowed_operations["plugin:window|hide"] = {"plugin:window|hide", {grant}};
        table.allowed_operations["plugin:event|listen"] = {"plugin:event|listen", {grant}};
        auto modules = core_modules();
        modules.push_back(std::make_unique<ProbeModule>());
        platform_->set_call_gate(
            std::make_unique<CallGate>(std::move(table), std::move(modules), handler, HostHandle(platform_)));
    }
    // A plain window with a page of the resources.
    Status open_window(const std::string& label, const std::string& url) {
        WindowOptions options;
        options.label = label;
        options.url = url;
        // Decorations are off for every window these tests open.
        options.decorations = false;
        return platform_->create_window(options);
    }

    std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
    // The restart back-off's clock: it stands still unless a test moves it.
    std::shared_ptr<RestartBackoff::Clock::time_point> now_ =
        std::make_shared<RestartBackoff::Clock::time_point>(std::chrono::hours(1));
    std::shared_ptr<GtkPlatform> platform_;
};

// Opens two windows on the same page and waits for all their reports. Both must then still be
// visible.
TEST_F(WebViewChannelTest, PageCallsAreAnsweredAndBoundToTheirView) {
    for (const char* label : {"one", "two"}) {
        WindowOptions options;
        options.label = label;
        options.url = std::string("index.html?type=") + label;
        options.width = 200;
        options.height = 150;
        options.x = 10;
        options.y = 10;
        options.transparent = true;
        options.decorations = false;
        ASSERT_TRUE(platform_->create_window(options));
    }
    // A second window with the label "one" is refused.
    EXPECT_FALSE(platform_->create_window([] {
        WindowOptions again;
        again.label = "one";
        return again;
    }()));
    // Ten reports per page: who, bridge, echo, refused, hide-other, unknown, fallback, asset, data
    // and stayed.
    constexpr std::size_t kReports = 10;
    ASSERT_TRUE(run_until([&] { return reports_->count("one") == kReports && reports_->count("two") == kReports; }))
        << "reports: " << reports_->count("one") << ", " << reports_->count("two");
    std::lock_guard lock(reports_->mutex);
    for (const char* label : {"one", "two"}) {
    SCOPED_TRACE(label);
    // Each value is JSON text the page produced, so it is parsed before comparison.
    const auto& seen = reports_->by_window[label];
    // The host knows the caller from the view, whatever the message says.
    EXPECT_EQ(nlohmann::json::parse(seen.at("who")),
              (nlohmann::json{{"ok", true}, {"value", {{"window", label}, {"webview", label}, {"local", true}}}}));
    EXPECT_EQ(seen.at("bridge"), "true");
    EXPECT_EQ(nlohmann::json::parse(seen.at("echo")),
              (nlohmann::json{{"ok", true}, {"value", {{"x", {1, "two"}}}}}));
    const auto refused = nlohmann::json::parse(seen.at("refused"));
    EXPECT_EQ(refused.value("ok", true), false) << refused;
    // The refusal names the operation that was refused.
    EXPECT_NE(refused.value("error", "").find("plugin:window|minimize"), std::string::npos) << refused;
    const auto unknown = nlohmann::json::parse(seen.at("unknown"));
    EXPECT_EQ(unknown.value("ok", true), false) << unknown;
    // Another window's label in the message does not make the caller that
    // window.
    const auto hide_other = nlohmann::json::parse(seen.at("hide-other"));
    EXPECT_EQ(hide_other,
              (nlohmann::json{{"ok", false},
                              {"error", "Command plugin:window|hide may only act on the calling page's own window"}}));
    // Unknown paths fall back to the page, sent with its type and policy.
    const auto fallback = nlohmann::json::parse(seen.at("fallback"));
    ASSERT_TRUE(fallback.is_array()) << fallback;
    // The fallback answer is 200 with type text/html, and a policy header that starts with the
    // configured policy.
    EXPECT_EQ(fallback[0], 200);
    EXPECT_EQ(fallback[1], "text/html");
    ASSERT_TRUE(fallback[2].is_string()) << fallback;
    EXPECT_TRUE(fallback[2].get<std::string>().starts_with("default-src 'self'")) << fallback;
    // The asset: request fails, even though the policy lists asset: under connect-src.
    EXPECT_EQ(seen.at("asset"), R"("failed")");
    EXPECT_EQ(seen.at("data"), R"("{}")");
    // The navigation to about:blank was refused, so 300 ms later the page still has the
    // application's scheme.
    EXPECT_EQ(seen.at("stayed"), R"("florivex:")");
    }
    for (const char* label : {"one", "two"}) {
        // Both windows are still visible, since each hide aimed at the other window was refused.
        const auto state = platform_->window_state(label);
        ASSERT_TRUE(state) << label;
        EXPECT_TRUE(state->visible) << label;
    }
}

// The listening page has no delivery function, so emit still returns true but the failure shows up
// later on stderr.
TEST_F(WebViewChannelTest, AnEventThePageCannotTakeIsReportedNotDropped) {
    ASSERT_TRUE(open_window("listener", "listen.html"));
    ASSERT_TRUE(run_until([&] { return reports_->count("listener") == 1; }));

    // The engine answers the delivery later; the capture is read in slices.
    std::string err;
    // Up to 50 slices of 200 ms, about 10 s, stopping once the message is seen. GetCapturedStderr
    // ends a capture, so each slice starts a new one and appends its text.
    for (int slice = 0; slice < 50 && err.find("did not reach") == std::string::npos; ++slice) {
        testing::internal::CaptureStderr();
        if (slice == 0) {
            // The event is sent only once, inside the first capture, so the report cannot be lost
            // before capturing starts.
            EXPECT_TRUE(platform_->emit("news", R"({"headline":"x"})"));
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        // Used as a timed pump: the loop turns for 200 ms and the result is ignored.
        run_until([&] { return std::chrono::steady_clock::now() > until; });
        err += testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(err.find("florivex: the event news ("), std::string::npos) << err;
    EXPECT_NE(err.find("did not reach the page of window listener: "), std::string::npos) << err;
}

// The web process is killed again and again: the host gives the window its
// page back at once at the start of a run of ends, after a wait while the
// process keeps ending, and a minute of calm starts a new run.
TEST_F(WebViewChannelTest, AfterACalmMinuteAnEndedWebProcessIsRecoveredAtOnce) {
    // Those of other tests in this process are left alone.
    const std::vector<pid_t> others = web_processes();
    // The counted page reports each load under a key of its own, so the count grows by one per
    // load.
    ASSERT_TRUE(open_window("counted", "counted.html"));
    // The number of reports expected so far, one per load.
    std::size_t loads = 1;
    ASSERT_TRUE(run_until([&] { return reports_->count("counted") == loads; }));

    // One kill of the web process: how far the clock moves first, and the wait message the host
    // should print.
    struct End {
        std::chrono::seconds lived;  // by the views before the process ends
        const char* wait;  // what the host says of its wait; none: at once
    };
    // The clock starts at one hour. The first end comes with no time passed and is recovered at
    // once. The second comes 59 s later, still inside the minute, so it is the second in a row and
    // waits 0.5 s. After a further 60 s the run starts anew and recovery is immediate again. One
    // second later it is once more the second in a row.
    const End ends[] = {
        {std::chrono::seconds(0), nullptr},
        {std::chrono::seconds(59), "ended 2 times in a row; its pages are loaded again in 0.5 s"},
        {std::chrono::seconds(60), nullptr},
        {std::chrono::seconds(1), "ended 2 times in a row; its pages are loaded again in 0.5 s"},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(end.lived.count());
        *now_ += end.lived;
        testing::internal::CaptureStderr();
        // Only web processes started since the test began are killed; those of other tests are
        // left alone.
        std::vector<pid_t> engines = web_processes();
        std::erase_if(engines, [&](pid_t pid) { return std::ranges::find(others, pid) != others.end(); });
        for (pid_t pid : engines) ::kill(pid, SIGKILL);
        // The wait for the page's next load is run only if something was killed. Otherwise back
        // stays false.
        const bool back = !engines.empty() && run_until([&] { return reports_->count("counted") == loads + 1; });
        const std::string err = testing::internal::GetCapturedStderr();
        // These assertions come after the capture has ended, so their failure messages reach the
        // output.
        ASSERT_FALSE(engines.empty()) << "no web process to end";
        ASSERT_TRUE(back) << err;
        ++loads;
        EXPECT_NE(err.find("florivex: the web process of window counted ended; loading its page again"),
                  std::string::npos)
            << err;
        // With an expected wait, the host must print it. Without one, no "times in a row" message
        // may appear at all.
        if (end.wait)
            EXPECT_NE(err.find(std::string("florivex: the web process ") + end.wait), std::string::npos) << err;
        else
            EXPECT_EQ(err.find("times in a row"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace host::gtk
