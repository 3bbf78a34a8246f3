/*
 * Checks how the shell picks the bouquet argument from the command line, and that
 * setup_with_arguments makes the three windows, then the tray menu, then its two handlers, in that
 * order. A failing step ends setup with that step's error before the arguments are read. The
 * chosen file is loaded and sent from a thread other than the caller's, whether or not a tray
 * exists.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "shell/app_state.h"
#include "shell/setup.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;
using shell_test::FakeHost;
using shell_test::TempDir;
using Args = std::vector<std::string>;

// The vector is captured by value, so the source stays valid after `args` goes out of scope.
shell::ArgumentSource given(Args args) {
    return [args] { return args; };
}

TEST(BouquetArgument, FirstArgumentEndingWithTheSuffix) {
    struct Case {
        Args args;
        std::optional<std::string> found;
    };
    // The match is a case-sensitive suffix ".petrune" over every element, argument 0 included, and
    // the first match wins. "petrune" and "a-petrune" lack the dot, while ".petrune" alone
    // matches; a name that is not UTF-8 is returned byte for byte.
    const Case cases[] = {
        {{"/usr/bin/florivex"}, std::nullopt},
        {{"/usr/bin/florivex", "a.petrune", "b.petrune"}, "a.petrune"},
        {{"/opt/x.petrune", "b.petrune"}, "/opt/x.petrune"},  // argument 0 is scanned too
        {{"prog", "A.PETRUNE", "a.Petrune"}, std::nullopt},
        {{"prog", "a.petrune.bak", "petrune", "a-petrune"}, std::nullopt},
        {{"prog", ".petrune"}, ".petrune"},
        {{"prog", "etrune", "x", "\xFF.petrune"}, "\xFF.petrune"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(shell::find_bouquet_argument(c.args), c.found);
    }
}

TEST(ProcessArguments, ArgumentZeroIsThisProgram) {
    const Args args = shell::process_arguments();
    ASSERT_FALSE(args.empty());
    // The test binary itself is named shell_tests, so argument 0 ends with that.
    EXPECT_TRUE(args[0].ends_with("shell_tests")) << args[0];
}

TEST(SetupApp, BuildsWindowsMenuAndHandlersInOrder) {
    FakeHost host;
    host::App app(host.handle);
    ASSERT_TRUE(shell::setup_with_arguments(app, given({"prog"})).ok());
    // The log is filtered to these call kinds and compared in full, so both the order and the
    // absence of extra calls are checked.
    EXPECT_EQ(host.platform->log({"create", "set_menu", "menu_handler", "icon_handler"}),
              (Args{"create vase", "create stuffie", "create card", "set_menu main-tray",
                    "menu_handler main-tray", "icon_handler main-tray"}));

    // The attached handlers reach the actions.
    host.platform->clear_log();
    // "toggle_card" hides the card, which is shown at start; the double click then shows the vase
    // and the toy, giving exactly three calls in this order.
    host.platform->menu_handlers.at("main-tray")(host.handle, host::MenuEvent{"toggle_card"});
    host::TrayIconEvent dbl;
    dbl.kind = host::TrayIconEvent::Kind::double_click;
    host.platform->icon_handlers.at("main-tray")(host::Tray(host.handle, "main-tray"), dbl);
    EXPECT_EQ(host.platform->log({"show", "hide"}), (Args{"hide card", "show vase", "show stuffie"}));
}

TEST(SetupApp, FailingStepEndsTheHookWithItsError) {
    bool read = false;
    const shell::ArgumentSource arguments = [&] {
        read = true;
        return Args{"a.petrune"};
    };
    {
        FakeHost host;
        host.platform->fail_create_window = "card";
        host::App app(host.handle);
        // Window creation stops at the card, so no menu entries are made and no handlers are
        // attached.
        EXPECT_EQ(shell::setup_with_arguments(app, arguments).error(), "cannot create card");
        EXPECT_TRUE(host.platform->log({"entry", "menu_handler", "icon_handler"}).empty());
    }
    {
        FakeHost host;
        host.platform->fail_set_menu = true;
        host::App app(host.handle);
        EXPECT_EQ(shell::setup_with_arguments(app, arguments).error(), "cannot set menu");
        // All three windows exist before the menu step fails, and neither handler is attached
        // afterwards.
        EXPECT_EQ(host.platform->created.size(), 3u);
        EXPECT_TRUE(host.platform->log({"menu_handler", "icon_handler"}).empty());
    }
    // The argument source is called only after every earlier step succeeds.
    EXPECT_FALSE(read);  // the command line is not looked at
}

TEST(SetupApp, CommandLineArrangementIsLoadedOnALaterThread) {
    const TempDir dir;
    const std::string first = dir.write("first.petrune", "{\"stuffie\":\"s.png\"}").string();
    const std::string second = dir.write("second.petrune", "{}").string();

    for (bool with_tray : {true, false}) {
        SCOPED_TRACE(with_tray);
        FakeHost host;
        // With no tray, no menu handler is attached, yet the file on the command line is still
        // loaded.
        if (!with_tray) host.platform->trays.clear();
        host::App app(host.handle);
        ASSERT_TRUE(shell::setup_with_arguments(app, given({"prog", first, second})).ok());
        // The load runs on another thread, so the test waits up to ten seconds for its event
        // instead of reading the log at once.
        ASSERT_TRUE(host.platform->wait_for_emits(1, 10s));
        const auto sent = host.platform->emitted();
        // Only the first .petrune argument is sent, as a JSON string of the file's exact text;
        // `second` is ignored.
        EXPECT_EQ(sent[0].payload, nlohmann::json("{\"stuffie\":\"s.png\"}").dump());
        EXPECT_NE(sent[0].thread, std::this_thread::get_id());  // never on the loop's thread
        EXPECT_EQ(host.platform->created.size(), 3u);
        EXPECT_EQ(host.platform->log({"menu_handler"}).size(), with_tray ? 1u : 0u);
    }
}

}  // namespace
