// Keys typed while the widget that has the keyboard focus is not on screen
// yet.
//
// A window can move its focus to a widget one frame before that widget is
// realized: the file chooser does so when ctrl+L opens its location field
// from the recent-files view, where the field slides in. The toolkit refuses
// a key that reaches such a widget with a critical and drops it, so the keys
// typed in that frame (often the release of ctrl+L, sometimes the first
// letters of a path) were lost.
#pragma once

namespace host::gtk {

// Takes over the toolkit's event dispatch; main thread, after the toolkit is
// initialised, before the loop runs (a second call changes nothing). A key
// whose window's focus widget is not realized waits, and every key after it
// with it, until that widget is realized; then they reach it in the order
// they were typed. A key that has waited half a second goes on as the
// toolkit would have sent it, so that a focus widget that never shows does
// not take the keyboard with it.
void hold_keys_until_focus_is_realized();

}  // namespace host::gtk
