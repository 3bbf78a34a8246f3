/*
 * Checks that update_tray_menu builds the ten-entry tray menu from the visibility flags in the
 * shared app state. Every host call is made with the state's lock held. A failure at any step is
 * returned, the lock is released and the earlier menu stays. With no "main-tray" the function
 * succeeds and sets nothing, and a second build puts a freshly made menu in place of the first.
 */
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "shell/app_state.h"
#include "shell/tray_menu.h"

namespace {

using host::MenuEntry;
using shell_test::FakeHost;

// Fields are kind, id, text, enabled and checked; only the three check items take their checked
// mark from `s`.
std::vector<MenuEntry> expected_entries(shell::AppState s) {
    using K = MenuEntry::Kind;
    return {
        {K::item, "load", "Load Bouquet (.petrune)", true, false},
        {K::separator, "", "", true, false},
        {K::check_item, "toggle_vase", "Show Vase & Flowers", true, s.vase_visible},
        {K::check_item, "toggle_stuffie", "Show Stuffie", true, s.stuffie_visible},
        {K::check_item, "toggle_card", "Show Card", true, s.card_visible},
        {K::separator, "", "", true, false},
        {K::item, "minimize", "Minimize to Tray", true, false},
        {K::item, "show_all", "Show All", true, false},
        {K::separator, "", "", true, false},
        {K::item, "close", "Close", true, false},
    };
}

// The shared state is kept in the host handle, so the test and the code under test see the same
// lock and flags.
shell::SharedAppState& shared(const FakeHost& host) { return *host.handle.state<shell::SharedAppState>(); }

TEST(TrayMenu, EntriesFollowTheFlagsInEveryState) {
    for (int bits = 0; bits < 8; ++bits) {
        // Bit 0 is the vase, bit 1 the toy, bit 2 the card; for example, bits = 5 shows the vase
        // and the card and hides the toy, so all eight combinations are covered.
        const shell::AppState flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        SCOPED_TRACE(bits);
        FakeHost host;
        *shared(host).lock() = flags;
        ASSERT_TRUE(shell::update_tray_menu(host.handle).ok());
        ASSERT_TRUE(host.platform->tray_menus.contains("main-tray"));
        EXPECT_EQ(host.platform->tray_menus.at("main-tray").entries, expected_entries(flags));
    }
}

TEST(TrayMenu, LockIsHeldForEveryHostCall) {
    FakeHost host;
    int calls = 0;
    host.platform->probe = [&](const std::string& call) {
        ++calls;
        // Runs on each host call, so it catches any call made while the lock is free.
        EXPECT_TRUE(shared(host).held()) << call;
    };
    ASSERT_TRUE(shell::update_tray_menu(host.handle).ok());
    // 10 entries + 1 menu + 1 tray lookup + 1 set_menu = 13.
    EXPECT_EQ(calls, 13);  // ten entries, the menu, the tray lookup, set_menu
    EXPECT_FALSE(shared(host).held());
}

TEST(TrayMenu, EntryFailureAtAnyPositionStopsAndReleases) {
    for (int failing = 0; failing < 10; ++failing) {
        SCOPED_TRACE(failing);
        FakeHost host;
        ASSERT_TRUE(shell::update_tray_menu(host.handle).ok());
        const host::Menu before = host.platform->tray_menus.at("main-tray");
        host.platform->clear_log();

        // The fake counts entries over its whole life and the first build used indices 0 to 9, so
        // index 10 + failing fails entry number failing + 1 of the second build; with failing = 0,
        // the very first entry.
        host.platform->fail_menu_entry = 10 + failing;  // counts on from the first build
        const host::Status s = shell::update_tray_menu(host.handle);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().starts_with("cannot make entry")) << s.error();
        // Entries are made one by one and the failing one is the last one tried.
        EXPECT_EQ(host.platform->log({"entry"}).size(), static_cast<std::size_t>(failing + 1));
        EXPECT_TRUE(host.platform->log({"menu", "set_menu"}).empty());
        // The tray keeps the menu from the first build, unchanged.
        EXPECT_EQ(host.platform->tray_menus.at("main-tray"), before);
        EXPECT_FALSE(shared(host).held());
    }
}

TEST(TrayMenu, MenuAndSetMenuFailuresAreReturned) {
    {
        FakeHost host;
        host.platform->fail_menu = true;
        EXPECT_EQ(shell::update_tray_menu(host.handle).error(), "cannot make menu");
        // The menu itself failed, so nothing reached any tray.
        EXPECT_TRUE(host.platform->tray_menus.empty());
        EXPECT_FALSE(shared(host).held());
    }
    {
        FakeHost host;
        host.platform->fail_set_menu = true;
        EXPECT_EQ(shell::update_tray_menu(host.handle).error(), "cannot set menu");
        EXPECT_FALSE(shared(host).held());
    }
}

TEST(TrayMenu, WithoutTheTraySucceedsAndSetsNothing) {
    FakeHost host;
    // Only a tray with another id exists, so the lookup of "main-tray" finds nothing.
    host.platform->trays = {"other-tray"};
    EXPECT_TRUE(shell::update_tray_menu(host.handle).ok());
    EXPECT_TRUE(host.platform->tray_menus.empty());
    EXPECT_TRUE(host.platform->log({"set_menu"}).empty());
}

TEST(TrayMenu, SecondBuildReplacesTheFirstWithAFreshMenu) {
    FakeHost host;
    ASSERT_TRUE(shell::update_tray_menu(host.handle).ok());
    ASSERT_TRUE(shell::update_tray_menu(host.handle).ok());
    ASSERT_EQ(host.platform->tray_menus.size(), 1u);
    const host::Menu& menu = host.platform->tray_menus.at("main-tray");
    // The fake numbers the menus it makes; "menu-2" shows the second build made a new menu rather
    // than changing the first.
    EXPECT_EQ(menu.id, "menu-2");
    EXPECT_EQ(menu.entries, expected_entries({}));
}

}  // namespace
