// The page server behind a custom scheme of a real web view: the page's
// inline script runs under the policy that the server writes, its style
// element applies through the fresh nonce, and a script that does not match
// its hash is blocked. Needs Xvfb; skipped without it.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/core/page_server.h"
#include "manifest/resource_table.h"
#include "manifest/settings.h"
#include "tools/embed/inline_script.h"

// Passed to posix_spawnp so that Xvfb inherits the test's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Bounds every wait in run_until and the settle loop in load.
constexpr auto kTimeLimit = std::chrono::seconds(20);

// Runs the main loop until `done` holds or the time limit passes.
bool run_until(const std::function<bool()>& done) {
    // done is checked before each step, so an already-true predicate returns at once, and a
    // timeout returns false.
    auto deadline = Clock::now() + kTimeLimit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        // Sleeps 1 ms only when no events are pending, so the wait does not spin a core.
        if (!g_main_context_pending(nullptr)) g_usleep(1000);
    }
    return true;
}

// An X server of our own, found through -displayfd.
class XServer {
public:
    // Xvfb writes its chosen display number and a newline to the descriptor named by -displayfd.
    // The child closes the read end through the file actions.
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end, so the read below sees end of file if Xvfb exits
        // without reporting a display.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            // This reset keeps the destructor from signalling anything.
            pid_ = -1;
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // pid_ stays set here, so the destructor still terminates and reaps the server.
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    const std::string& display() const { return display_; }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Pages by path, each with the hashes that the server adds for it.
class PageSet final : public manifest::ResourceProvider {
public:
    // std::less<> lets find take the string_view path without building a std::string.
    std::map<std::string, std::string, std::less<>> pages;
    std::map<std::string, std::string, std::less<>> script_hashes;

    std::optional<manifest::Bytes> get_resource(std::string_view path) const override {
        auto it = pages.find(path);
        if (it == pages.end()) return std::nullopt;
        return manifest::Bytes(it->second.begin(), it->second.end());
    }
    std::vector<manifest::StoredResource> list_resources() const override { return {}; }
    // Each page has at most one hash, and it is always of the script kind.
    std::vector<manifest::InlineScriptHash> hashes_for_page(std::string_view path) const override {
        auto it = script_hashes.find(path);
        if (it == script_hashes.end()) return {};
        return {{manifest::InlineScriptHash::Kind::script, it->second}};
    }
};

// The scheme handler. data is the PageServer registered in load, which lives until load has
// destroyed the view. Any status other than 200 becomes a not-found error, so no body is sent.
void answer(WebKitURISchemeRequest* request, gpointer data) {
    const auto* server = static_cast<const host::PageServer*>(data);
    host::PageResponse r = server->serve(webkit_uri_scheme_request_get_path(request));
    if (r.status != 200) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    // g_bytes_new copies the body. The stream holds its own reference, so dropping ours leaves the
    // bytes alive.
    GBytes* body = g_bytes_new(r.body.data(), r.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    g_bytes_unref(body);
    // A length of -1 tells WebKit the stream's size is not known in advance.
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, -1);
    webkit_uri_scheme_response_set_content_type(response, r.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The policy under test reaches WebKit only through this header.
    if (r.content_security_policy)
        soup_message_headers_append(headers, "Content-Security-Policy", r.content_security_policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// Records policy violations before the page's own script runs; user scripts
// are not subject to the page's policy.
constexpr const char* kViolationRecorder =
    "window.__violations = [];"
    "document.addEventListener('securitypolicyviolation',"
    "  e => window.__violations.push(e.violatedDirective));";

// Starts one X server and initialises GTK once per suite. Each load builds its own server, context
// and view.
class EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xserver_ = std::make_unique<XServer>();
        // If Xvfb cannot start, ready_ stays false and SetUp skips every test.
        if (!xserver_->start()) return;
        // DISPLAY must be set and the x11 backend forced before gtk_init_check so GTK connects to
        // this server.
        setenv("DISPLAY", xserver_->display().c_str(), 1);
        gdk_set_allowed_backends("x11");
        ready_ = gtk_init_check(nullptr, nullptr);
    }
    static void TearDownTestSuite() { xserver_.reset(); }

    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "no Xvfb or no display";
        // The title records both that the script ran and the body's computed colour. rgb(1, 2, 3)
        // appears only if the nonced style was applied.
        const std::string script = "document.title = 'ran:' + getComputedStyle(document.body).color;";
        const std::string page = "<!DOCTYPE html><html><head><style nonce=\"__HOST_STYLE_NONCE__\">"
                                 "body { color: rgb(1, 2, 3); }</style></head><body><script>" +
                                 script + "</script></body></html>";
        pages_.pages["/good.html"] = page;
        // The hash covers exactly the inline script text, so the page's script matches it.
        pages_.script_hashes["/good.html"] = embed::script_hash_source(script);
        pages_.pages["/tampered.html"] = page;
        // The trailing space changes the hash, so the unchanged inline script no longer matches
        // and must be blocked.
        pages_.script_hashes["/tampered.html"] = embed::script_hash_source(script + " ");
    }

    struct Outcome {
        std::string title;       // as the page sees it; the view's copy may lag behind
        std::string violations;  // JSON list of violated directives
    };

    // Runs one asynchronous evaluation and drives the main loop until its callback fires. The
    // reply is "title\nviolations". If the evaluation failed, the value is empty and both fields
    // come back empty.
    static Outcome evaluate(WebKitWebView* view) {
        struct Eval {
            bool done = false;
            std::string value;
        } eval;
        webkit_web_view_evaluate_javascript(
            view, "document.title + '\\n' + JSON.stringify(window.__violations)", -1, nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* e = static_cast<Eval*>(data);
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
                if (value) {
                    char* text = jsc_value_to_string(value);
                    e->value = text;
                    g_free(text);
                    g_object_unref(value);
                }
                e->done = true;
            },
            &eval);
        // A timeout records a failure but still returns whatever was collected.
        EXPECT_TRUE(run_until([&] { return eval.done; }));
        std::size_t line = eval.value.find('\n');
        if (line == std::string::npos) return {"", eval.value};
        return {eval.value.substr(0, line), eval.value.substr(line + 1)};
    }

    // Loads `uri` in a fresh view; what the page shows once `settled` holds
    // or the time limit has passed.
    Outcome load(const manifest::ResourceProvider& resources, const char* uri,
                 const std::function<bool(const Outcome&)>& settled) {
        // Uses the program's own security settings, so the policy served is the real one.
        manifest::SecuritySettings security = manifest::build_manifest_settings().app.security;
        host::PageServer server(resources, security);
        // An ephemeral context per load keeps caches and storage from carrying over between tests.
        WebKitWebContext* context = webkit_web_context_new_ephemeral();
        webkit_web_context_register_uri_scheme(context, "florivextest", answer, &server, nullptr);
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        // Injected at document start in the top frame only, so the listener exists before the
        // page's own script runs.
        WebKitUserScript* recorder = webkit_user_script_new(kViolationRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                            nullptr);
        webkit_user_content_manager_add_script(content, recorder);
        webkit_user_script_unref(recorder);
        GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                  "user-content-manager", content, nullptr));
        // Sinks the floating reference so the view outlives the window's destruction until the
        // unref below.
        g_object_ref_sink(view);
        // An offscreen toplevel lets the view realise and load without appearing on a screen.
        GtkWidget* window = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window), view);
        gtk_widget_show_all(window);

        bool finished = false;
        g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer done) {
                             if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                         }),
                         &finished);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
        EXPECT_TRUE(run_until([&] { return finished; })) << uri;

        // The page's view of its title and its violations, asked again until
        // `settled` holds: violation events are dispatched after the load.
        Outcome outcome;
        auto deadline = Clock::now() + kTimeLimit;
        // Evaluates at least once, then asks again until settled or the deadline. The last outcome
        // is returned either way, so the expectations show what was seen.
        do {
            outcome = evaluate(WEBKIT_WEB_VIEW(view));
        } while (!settled(outcome) && Clock::now() < deadline);

        // Destroys the window first, then drops the test's references to the view, the content
        // manager and the context.
        gtk_widget_destroy(window);
        g_object_unref(view);
        g_object_unref(content);
        g_object_unref(context);
        return outcome;
    }

    PageSet pages_;
    static inline std::unique_ptr<XServer> xserver_;
    static inline bool ready_ = false;
};

TEST_F(EngineTest, HashedScriptAndNoncedStyleRun) {
    // Settled as soon as the script has set any title.
    Outcome page = load(pages_, "florivextest:///good.html", [](const Outcome& o) { return !o.title.empty(); });
    EXPECT_EQ(page.title, "ran:rgb(1, 2, 3)");
    EXPECT_EQ(page.violations, "[]");
}

TEST_F(EngineTest, ScriptThatDiffersFromItsHashIsBlocked) {
    // Settled once any violation is recorded. An empty title shows the blocked script never set
    // one.
    Outcome page = load(pages_, "florivextest:///tampered.html", [](const Outcome& o) { return o.violations != "[]"; });
    EXPECT_EQ(page.title, "");
    EXPECT_NE(page.violations.find("script-src"), std::string::npos) << page.violations;
}

TEST_F(EngineTest, EmbeddedPageRunsWithoutViolations) {
    auto embedded = manifest::box_resource_table(manifest::prepare_resource_table());
    // The settle predicate is always true, so this checks the violations recorded by the first
    // evaluation after load.
    Outcome page = load(*embedded, "florivextest:///index.html?type=vase", [](const Outcome&) { return true; });
    EXPECT_EQ(page.violations, "[]");
}

}  // namespace
