/*
 * Tests the logic behind native menus and tray icons that needs no display. It covers the checking
 * of single menu entries, the building of an entry list into a menu with an id, and how a press on
 * a tray icon turns into the event reported, the popup action and whether the press is consumed.
 * Each test walks a table of cases, so a failing row is named in the message. PrintTo lets gtest
 * print Popup values by name in those failures.
 */
#include <gtest/gtest.h>

#include "host/gtk/menu_entries.h"
#include "host/gtk/tray_clicks.h"
#include "tests/unit/host/printers.h"

namespace host::gtk {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void PrintTo(TrayPressOutcome::Popup popup, std::ostream* os) {
    using Popup = TrayPressOutcome::Popup;
    // Each named value prints its name and returns. A value outside the enum falls through to the
    // numeric form below, so even a bad cast prints something readable.
    switch (popup) {
        case Popup::none: *os << "none"; return;
        case Popup::after_double_click_time: *os << "after_double_click_time"; return;
        case Popup::cancel_pending: *os << "cancel_pending"; return;
    }
    *os << "popup " << static_cast<int>(popup);
}

namespace {

using Kind = MenuEntry::Kind;

// The table fixes the rules: a disabled item with empty text is accepted, a check item may be
// checked or not, a separator needs empty id and text, both item kinds need an id, and only a
// check item may be checked.
TEST(MenuEntries, Validation) {
    struct Case {
        MenuEntry entry;
        const char* error;  // nullptr: accepted unchanged
    };
    const Case cases[] = {
        {{Kind::item, "load", "Load Bouquet (.petrune)", true, false}, nullptr},
        {{Kind::item, "x", "", false, false}, nullptr},
        {{Kind::check_item, "toggle_card", "Show Card", true, true}, nullptr},
        {{Kind::check_item, "toggle_card", "Show Card", true, false}, nullptr},
        {{Kind::separator, "", "", true, false}, nullptr},
        {{Kind::separator, "sep", "", true, false}, "a menu separator has no id and no text"},
        {{Kind::separator, "", "---", true, false}, "a menu separator has no id and no text"},
        {{Kind::item, "", "Close", true, false}, "a menu item needs an id"},
        {{Kind::check_item, "", "Show", true, true}, "a menu item needs an id"},
        {{Kind::item, "close", "Close", true, true},
         "menu item \"close\" is not a check item and cannot be checked"},
    };
    // A failed result converts to false and carries its message in error(). A good one
    // dereferences to the entry.
    for (const Case& c : cases) {
        auto result = validate_menu_entry(c.entry);
        if (c.error) {
            // The id and text name the failing row, because the entries have no other label.
            ASSERT_FALSE(result) << c.entry.id << "/" << c.entry.text;
            EXPECT_EQ(result.error(), c.error);
        } else {
            ASSERT_TRUE(result) << result.error();
            // An accepted entry must come back equal to the input, so validation changes nothing
            // it accepts.
            EXPECT_EQ(*result, c.entry);
        }
    }
}

// The menu id is "menu-" followed by the number given, so 7 gives "menu-7". The entries come back
// in the order given.
TEST(MenuEntries, MenuKeepsOrderAndStopsAtTheFirstBadEntry) {
    std::vector<MenuEntry> entries = {{Kind::item, "load", "Load", true, false},
                                      {Kind::separator, "", "", true, false},
                                      {Kind::check_item, "toggle_vase", "Show Vase & Flowers", true, true}};
    auto menu = assemble_menu(entries, 7);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->id, "menu-7");
    EXPECT_EQ(menu->entries, entries);

    // Adding one item without an id makes the whole menu fail, with that entry's own validation
    // error and no partial menu.
    entries.push_back({Kind::item, "", "no id", true, false});
    auto bad = assemble_menu(entries, 8);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "a menu item needs an id");
}

// Buttons 1, 2 and 3 are reported as left, middle and right. A single right press always waits the
// double-click time before its popup, a left press waits only when left_opens_menu is set, and a
// middle press never opens one. Any double or triple press cancels a waiting popup. A triple press
// reports no event. Buttons above 3 give nothing and are not consumed.
TEST(TrayPress, Outcomes) {
    using Popup = TrayPressOutcome::Popup;
    using E = TrayIconEvent::Kind;
    struct Case {
        TrayPress press;
        unsigned button;
        bool left_opens_menu;
        // nullopt means no tray event is reported for the press.
        std::optional<E> event;
        // This is checked only when an event is expected. Rows without one hold left as a
        // placeholder.
        MouseButton reported;
        Popup popup;
        bool consumed;
    };
    const Case cases[] = {
        // A press that opens the menu waits for a possible second press.
        {TrayPress::single, 1, true, E::click, MouseButton::left, Popup::after_double_click_time, true},
        {TrayPress::single, 1, false, E::click, MouseButton::left, Popup::none, true},
        {TrayPress::single, 3, true, E::click, MouseButton::right, Popup::after_double_click_time, true},
        {TrayPress::single, 3, false, E::click, MouseButton::right, Popup::after_double_click_time, true},
        {TrayPress::single, 2, true, E::click, MouseButton::middle, Popup::none, true},
        // A double press of any button cancels the waiting menu.
        {TrayPress::double_press, 1, true, E::double_click, MouseButton::left, Popup::cancel_pending, true},
        {TrayPress::double_press, 3, true, E::double_click, MouseButton::right, Popup::cancel_pending, true},
        {TrayPress::double_press, 2, false, E::double_click, MouseButton::middle, Popup::cancel_pending, true},
        {TrayPress::triple_press, 1, true, std::nullopt, MouseButton::left, Popup::cancel_pending, true},
        // Buttons beyond the three (side buttons, wheel) are left alone.
        {TrayPress::single, 8, true, std::nullopt, MouseButton::left, Popup::none, false},
        {TrayPress::double_press, 9, true, std::nullopt, MouseButton::left, Popup::none, false},
    };
    for (const Case& c : cases) {
        const auto out = tray_press_outcome(c.press, c.button, c.left_opens_menu);
        // The press kind is printed as its integer, since TrayPress has no printer here.
        SCOPED_TRACE(testing::Message() << "press " << int(c.press) << " button " << c.button);
        EXPECT_EQ(out.event, c.event);
        // The button matters only when an event is reported, so the placeholder in rows without an
        // event is not compared.
        if (c.event) {
            EXPECT_EQ(out.button, c.reported);
        }
        EXPECT_EQ(out.popup, c.popup);
        EXPECT_EQ(out.consumed, c.consumed);
    }
}

}  // namespace
}  // namespace host::gtk
