// The stacking order of the program's own windows.
#pragma once

#include <gtk/gtk.h>

#include <vector>

namespace host::gtk {

// Asks the window manager to stack the shown windows of `bottom_to_top` in
// that order, each just above the one before it, leaving every other window
// where it is. Hidden windows are passed over.
void stack_in_order(const std::vector<GtkWindow*>& bottom_to_top);

}  // namespace host::gtk
