// The main loop's set-up and exit. Needs an X display (Xvfb will do);
// skipped without one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/core_modules.h"
#include "host/core/event_hub.h"
#include "host/fatal.h"
#include "host/gtk/gtk_platform.h"
#include "host/gtk/main_loop.h"

namespace host::gtk {
namespace {

class NoResources : public manifest::ResourceProvider {
public:
    std::optional<manifest::Bytes> get_resource(std::string_view) const override { return std::nullopt; }
    std::vector<manifest::StoredResource> list_resources() const override { return {}; }
    std::vector<manifest::InlineScriptHash> hashes_for_page(std::string_view) const override { return {}; }
};

class LoopTest : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
        mark_main_thread();
    }
    static std::shared_ptr<GtkPlatform> make_platform(SetupHook hook = {}) {
        auto state = std::make_shared<StateStore>();
        state->manage(std::make_shared<EventHub>());
        PlatformConfig config;
        config.identifier = "test.gtk-host.loop";
        config.resources = std::make_unique<NoResources>();
        config.setup_hook = std::move(hook);
        auto platform = std::make_shared<GtkPlatform>(state, std::move(config));
        platform->start_web_context();
        return platform;
    }
    // Runs the loop with `hook` as the set-up hook; never returns.
    [[noreturn]] static void run_with(SetupHook hook) {
        auto platform = make_platform(std::move(hook));
        platform->set_call_gate(std::make_unique<CallGate>(manifest::PermissionTable{}, core_modules(),
                                                           CommandHandler{}, HostHandle(platform)));
        App app{HostHandle(platform)};
        platform->run_loop(app);
    }
};

TEST_F(LoopTest, SetupErrorIsFatal) {
    EXPECT_EXIT(run_with([](App&) { return Status::failure("no windows today"); }),
                testing::ExitedWithCode(1),
                "florivex: fatal error: error while setting up the application: no windows today");
}

TEST_F(LoopTest, ExitFromAnotherThreadEndsTheProcessWithItsCode) {
    EXPECT_EXIT(run_with([](App& app) {
                    // The hook runs on the loop's thread, once.
                    if (!on_main_thread()) std::abort();
                    std::thread([handle = app.handle()] { handle.exit(7); }).detach();
                    return Status::success();
                }),
                testing::ExitedWithCode(7), "");
}

TEST_F(LoopTest, ExitDuringSetupEndsWithThatCode) {
    EXPECT_EXIT(run_with([](App& app) {
                    app.handle().exit(0);
                    return Status::success();
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(LoopTest, ALaterExitRequestKeepsTheFirstOnesCode) {
    struct Case {
        int first, later;
    };
    // A first 0 must hold as well as any other code.
    const Case cases[] = {{3, 5}, {0, 5}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "exit(" << c.first << ") then exit(" << c.later << ")");
        EXPECT_EXIT(run_with([c](App& app) {
                        app.handle().exit(c.first);
                        app.handle().exit(c.later);
                        return Status::success();
                    }),
                    testing::ExitedWithCode(c.first), "");
    }
}

// Stands for what the detached threads (a loader, a dialog's answer) may
// still use when the loop ends, as their static tables: destroying it at the
// program's end would pull it from under them, so its destructor says so and
// ends the process with another code.
struct UsedByDetachedThreads {
    ~UsedByDetachedThreads() {
        std::fputs("a static object was destroyed at the end\n", stderr);
        std::_Exit(3);
    }
};

TEST_F(LoopTest, TheEndDestroysNoStaticObject) {
    EXPECT_EXIT(run_with([](App& app) {
                    static UsedByDetachedThreads in_use;
                    app.handle().exit(0);
                    return Status::success();
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(LoopTest, WindowCallsOffTheMainThreadEndTheProgramWithAReport) {
    // Off the loop's thread an answer could be wrong: none is given.
    auto platform = make_platform();
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"has_window", [&] { (void)platform->has_window("vase"); }},
        {"window_labels", [&] { (void)platform->window_labels(); }},
        {"show_window", [&] { (void)platform->show_window("vase"); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(std::thread(call).join(), testing::ExitedWithCode(kFatalExitCode),
                    std::string("florivex: fatal error: ") + name + " was called off the main loop's thread");
    }
    EXPECT_FALSE(platform->has_window("vase"));
}

}  // namespace
}  // namespace host::gtk
