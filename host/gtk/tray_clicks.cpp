/*
 * Turns one press on the tray icon into what should follow it. The toolkit's button number is
 * first mapped to a mouse button, and the kind of press then picks the event for the icon handler
 * and what happens to the delayed menu popup. A button outside 1 to 3 yields an outcome with
 * nothing set and consumed false, so the toolkit handles that press itself.
 */
#include "host/gtk/tray_clicks.h"

namespace host::gtk {

namespace {

std::optional<MouseButton> mouse_button(unsigned button) {
    switch (button) {
        case 1: return MouseButton::left;
        case 2: return MouseButton::middle;
        case 3: return MouseButton::right;
        default: return std::nullopt;
    }
}

}  // namespace

TrayPressOutcome tray_press_outcome(TrayPress press, unsigned button, bool left_click_opens_menu) {
    using Popup = TrayPressOutcome::Popup;
    TrayPressOutcome out;
    auto which = mouse_button(button);
    if (!which) {
        out.consumed = false;
        return out;
    }
    out.button = *which;
    switch (press) {
        case TrayPress::double_press:
            out.event = TrayIconEvent::Kind::double_click;
            out.popup = Popup::cancel_pending;
            return out;
        // A third press reports no event, but it still cancels the popup that the first press
        // scheduled.
        case TrayPress::triple_press:
            out.popup = Popup::cancel_pending;
            return out;
        case TrayPress::single:
            out.event = TrayIconEvent::Kind::click;
            // Button 2 (middle) gives a click with no popup, and button 1 schedules one only when
            // left_click_opens_menu is set.
            if (*which == MouseButton::right || (*which == MouseButton::left && left_click_opens_menu))
                out.popup = Popup::after_double_click_time;
            return out;
    }
    return out;
}

}  // namespace host::gtk
