/*
 * Drives the shell's tray menu, tray icon and window event handlers against a fake platform that
 * logs each call it receives. Each case builds a fresh WidgetHost, which creates the three windows
 * and clears the log so only the handler's own calls show. The visibility flags live in a
 * lock-guarded shared state that the tests read directly. A probe run on each platform call
 * records whether that lock is held, which checks the order of locking and window calls.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "shell/actions.h"
#include "shell/app_state.h"
#include "shell/tray_menu.h"
#include "shell/windows.h"
#include "temp_dir.h"

namespace {

using shell::AppState;
using shell_test::FakeHost;
using Calls = std::vector<std::string>;

// Log filter: only show, hide and exit calls count in the comparisons.
const std::vector<std::string> kWindowCalls{"show", "hide", "exit"};

// A host whose three windows exist and are shown.
struct WidgetHost : FakeHost {
    WidgetHost() {
        if (!shell::create_windows(handle).ok()) throw std::runtime_error("windows");
        platform->clear_log();
    }
    // Copies the flags under the lock; the guard is released at the end of the full expression.
    AppState flags() const { return *handle.state<shell::SharedAppState>()->lock(); }
    void set_flags(AppState s) const { *handle.state<shell::SharedAppState>()->lock() = s; }
    bool held() const { return handle.state<shell::SharedAppState>()->held(); }
    bool visible(const char* label) const { return platform->windows.at(label).visible; }
    void menu(const char* id) const { shell::handle_tray_menu_event(handle, host::MenuEvent{id}); }
};

// flags are vase, stuffie and card visibility, in AppState's brace order.
struct MenuCase {
    const char* id;
    Calls calls;
    AppState flags;
};

// A toggle hides its piece and clears its flag, while minimize hides all pieces but keeps the
// flags. Ids must match exactly, so a change of case, a trailing space, an empty id or a prefix
// does nothing.
TEST(TrayMenuActions, EveryIdFromTheStartState) {
    const MenuCase cases[] = {
        {"toggle_vase", {"hide vase"}, {false, true, true}},
        {"toggle_stuffie", {"hide stuffie"}, {true, false, true}},
        {"toggle_card", {"hide card"}, {true, true, false}},
        {"minimize", {"hide vase", "hide stuffie", "hide card"}, {true, true, true}},
        {"show_all", {"show vase", "show stuffie", "show card"}, {true, true, true}},
        {"close", {"exit 0"}, {true, true, true}},
        {"Close", {}, {true, true, true}},
        {"close ", {}, {true, true, true}},
        {"", {}, {true, true, true}},
        {"toggle", {}, {true, true, true}},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.id);
        WidgetHost host;
        host.menu(c.id);
        EXPECT_EQ(host.platform->log(kWindowCalls), c.calls);
        EXPECT_EQ(host.flags(), c.flags);
        EXPECT_TRUE(host.platform->log({"menu", "set_menu"}).empty());  // toggles do not rebuild
    }
}

TEST(TrayMenuActions, ToggleReleasesTheLockBeforeTheWindowShowAllKeepsIt) {
    WidgetHost host;
    std::vector<bool> held;
    // Runs on every platform call and notes whether the state lock is held at that moment.
    host.platform->probe = [&](const std::string&) { held.push_back(host.held()); };
    host.menu("toggle_card");
    // The toggle makes its single hide call with the lock free.
    EXPECT_EQ(held, std::vector<bool>{false});
    held.clear();
    host.menu("show_all");
    EXPECT_EQ(held, (std::vector<bool>{true, true}));  // vase and stuffie; card's flag is false
}

TEST(TrayMenuActions, ToggleOfAMinimizedVase) {
    WidgetHost host;
    host.menu("minimize");
    host.menu("show_all");
    EXPECT_TRUE(host.visible("vase") && host.visible("stuffie") && host.visible("card"));

    host.menu("minimize");
    host.menu("toggle_vase");  // hidden with its flag true: the flag goes false, it stays hidden
    EXPECT_FALSE(host.flags().vase_visible);
    EXPECT_FALSE(host.visible("vase"));
    // A toggle with the flag false sets it and shows the window again.
    host.menu("toggle_vase");
    EXPECT_TRUE(host.flags().vase_visible);
    EXPECT_TRUE(host.visible("vase"));
    EXPECT_EQ(host.flags(), (AppState{true, true, true}));
}

// show_all shows only pieces whose flag is true, so the toggled-off stuffie stays hidden.
TEST(TrayMenuActions, ShowAllLeavesToggledOffPiecesHidden) {
    WidgetHost host;
    host.menu("toggle_stuffie");
    host.menu("minimize");
    host.platform->clear_log();
    host.menu("show_all");
    EXPECT_EQ(host.platform->log(kWindowCalls), (Calls{"show vase", "show card"}));
    EXPECT_FALSE(host.visible("stuffie"));
}

// With vase and card true and stuffie false, a double click with any button shows just those two,
// and every other event shows nothing. Minimizing first hides everything, so any show lands in the
// log.
TEST(TrayIconActions, OnlyADoubleClickShowsTheWantedWindows) {
    using K = host::TrayIconEvent::Kind;
    using B = host::MouseButton;
    struct Case {
        K kind;
        B button;
        Calls calls;
    };
    const Case cases[] = {
        {K::double_click, B::left, {"show vase", "show card"}},
        {K::double_click, B::right, {"show vase", "show card"}},
        {K::double_click, B::middle, {"show vase", "show card"}},
        {K::click, B::left, {}},
        {K::click, B::right, {}},
        {K::enter, B::left, {}},
        {K::move, B::left, {}},
        {K::leave, B::left, {}},
    };
    for (const Case& c : cases) {
        // Folds kind and button into one number to name the case in the trace.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.button));
        WidgetHost host;
        host.set_flags({true, false, true});
        host.menu("minimize");
        host.platform->clear_log();
        host::TrayIconEvent event;
        event.kind = c.kind;
        event.button = c.button;
        const shell::tray_icon_callback callback{host.handle};
        callback(host::Tray(host.handle, "main-tray"), event);
        EXPECT_EQ(host.platform->log(kWindowCalls), c.calls);
    }
}

struct CloseCase {
    const char* label;
    host::WindowEvent::Kind kind;
    bool prevented;
    Calls calls;
    AppState flags;
    bool rebuilt;
};

// Closing the vase exits without preventing the close. Closing the stuffie or card is prevented,
// hides it, clears its flag and rebuilds the menu once. Other event kinds change nothing.
TEST(WindowActions, CloseRuleForEachLabel) {
    using K = host::WindowEvent::Kind;
    const CloseCase cases[] = {
        {"vase", K::close_requested, false, {"exit 0"}, {true, true, true}, false},
        {"stuffie", K::close_requested, true, {"hide stuffie"}, {true, false, true}, true},
        {"card", K::close_requested, true, {"hide card"}, {true, true, false}, true},
        {"stuffie", K::moved, false, {}, {true, true, true}, false},
        {"vase", K::focused, false, {}, {true, true, true}, false},
        {"card", K::drag_drop, false, {}, {true, true, true}, false},
        {"vase", K::page_restarted, false, {}, {true, true, true}, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(static_cast<int>(c.kind)));
        WidgetHost host;
        // The tray menu must exist before the event so its checked entries can be read afterwards.
        ASSERT_TRUE(shell::update_tray_menu(host.handle).ok());
        host.platform->clear_log();

        host::WindowEvent event;
        event.kind = c.kind;
        shell::window_event_callback{}(host::Window(host.handle, c.label), event);

        EXPECT_EQ(event.close_prevented(), c.prevented);
        EXPECT_EQ(host.platform->log(kWindowCalls), c.calls);
        EXPECT_EQ(host.flags(), c.flags);
        EXPECT_EQ(host.platform->log({"set_menu"}).size(), c.rebuilt ? 1u : 0u);
        const auto& entries = host.platform->tray_menus.at("main-tray").entries;
        // Menu entries 3 and 4 carry the check marks for the stuffie and card flags.
        EXPECT_EQ(entries[3].checked, c.flags.stuffie_visible);
        EXPECT_EQ(entries[4].checked, c.flags.card_visible);
    }
}

// With a default-built event, the card is hidden first while the lock is free. The menu entry
// build then runs with the lock held, and the lock is free again once the handler returns.
TEST(WindowActions, RefusedCloseHidesBeforeLockingAndRebuildsAfterRelease) {
    WidgetHost host;
    std::vector<std::pair<std::string, bool>> seen;
    host.platform->probe = [&](const std::string& call) { seen.emplace_back(call, host.held()); };
    host::WindowEvent event;
    shell::handle_window_event(host::Window(host.handle, "card"), event);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), (std::pair<std::string, bool>{"hide card", false}));
    EXPECT_EQ(seen[1], (std::pair<std::string, bool>{"entry load", true}));
    EXPECT_FALSE(host.held());
}

// A failed menu rebuild still leaves the close prevented and the flag cleared, and the lock is not
// left held.
TEST(WindowActions, FailedRebuildAfterCloseIsDropped) {
    WidgetHost host;
    host.platform->fail_set_menu = true;
    host::WindowEvent event;
    shell::handle_window_event(host::Window(host.handle, "stuffie"), event);
    EXPECT_TRUE(event.close_prevented());
    EXPECT_FALSE(host.flags().stuffie_visible);
    EXPECT_FALSE(host.held());
}

// load only opens a file dialog and makes no window call; the answer arrives later through the
// pick's callback.
TEST(LoadItem, OpensTheDialogAndThePickIsLoaded) {
    WidgetHost host;
    auto dialogs = std::make_shared<shell_test::FakeDialogService>();
    host.platform->state().manage(std::shared_ptr<host::DialogService>(dialogs));

    host.menu("load");
    ASSERT_EQ(dialogs->picks.size(), 1u);
    const host::FileDialogRequest& request = dialogs->picks[0].request;
    EXPECT_EQ(request.title, "Open Bouquet");
    EXPECT_EQ(request.filters, (std::vector<host::FileFilter>{{"Petrune Bouquet", {"petrune"}}}));
    EXPECT_FALSE(request.directory.has_value());
    EXPECT_FALSE(request.file_name.has_value());
    EXPECT_TRUE(host.platform->log(kWindowCalls).empty());

    // Cancelling sends nothing; a pick loads the file.
    dialogs->picks[0].answer(dialogs->picks[0].handle, std::nullopt);
    EXPECT_TRUE(host.platform->emitted().empty());

    const shell_test::TempDir dir;
    const auto file = dir.write("a.petrune", R"({"flowers":[]})");
    dialogs->picks[0].answer(dialogs->picks[0].handle, file);
    ASSERT_EQ(host.platform->emitted().size(), 1u);
    // The emitted payload is the file's text encoded as a JSON string.
    EXPECT_EQ(host.platform->emitted()[0].payload, R"("{\"flowers\":[]}")");

    host.menu("load");  // a second dialog while the first is open
    // Each load opens its own dialog, even while another is open.
    EXPECT_EQ(dialogs->picks.size(), 2u);
    dialogs->picks.clear();  // their handles would keep the platform alive
}

// With no dialog service managed, load ends the process with the fatal exit code and a message
// containing "fatal error".
TEST(LoadItem, MissingDialogServiceIsFatal) {
    // The threadsafe style runs the death test in a re-executed child rather than a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WidgetHost host;
    EXPECT_EXIT(host.menu("load"), testing::ExitedWithCode(host::kFatalExitCode), "fatal error");
}

}  // namespace
