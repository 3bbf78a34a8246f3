// What a press on the tray icon leads to. A menu popped on the first press
// would grab the pointer and swallow the second press of a double click, so
// a press that opens the menu (the right button's, and the left button's
// when the entry asks for it) opens it only after the double-click time has
// passed without a second press.
#pragma once

#include <optional>

#include "host/host.h"

namespace host::gtk {

enum class TrayPress { single, double_press, triple_press };

struct TrayPressOutcome {
    enum class Popup { none, after_double_click_time, cancel_pending };
    std::optional<TrayIconEvent::Kind> event;  // handed to the icon handler
    MouseButton button = MouseButton::left;
    Popup popup = Popup::none;
    bool consumed = true;  // stop the toolkit's own handling of the press
};

// `button` is the toolkit's number (1 left, 2 middle, 3 right).
TrayPressOutcome tray_press_outcome(TrayPress press, unsigned button, bool left_click_opens_menu);

}  // namespace host::gtk
