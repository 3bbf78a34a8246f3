// The stacking order of the program's own windows.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

namespace host::gtk {

// Asks the window manager to stack the shown windows of `bottom_to_top` in
// that order, each just above the one before it, leaving every other window
// where it is. Hidden windows are passed over.
void stack_in_order(const std::vector<GtkWindow*>& bottom_to_top);

// Keeps the program's windows in their order: whenever the stacking of the
// screen's top-level windows changes (a window manager raises a window it
// focuses, some of them a while later), it looks at where the windows stand
// and asks for the order again if they are out of it. Main thread only.
class StackingKeeper {
public:
    // `windows` gives the program's windows, bottom to top.
    explicit StackingKeeper(std::function<std::vector<GtkWindow*>()> windows);
    StackingKeeper(const StackingKeeper&) = delete;
    StackingKeeper& operator=(const StackingKeeper&) = delete;
    ~StackingKeeper();

    // Asks for the order now, whatever the screen shows (a window that is
    // shown again may not be on the screen yet).
    void restack() const { stack_in_order(windows_()); }

private:
    static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
    void check();

    std::function<std::vector<GtkWindow*>()> windows_;
    GdkWindow* root_ = nullptr;
    unsigned pending_check_ = 0;
};

}  // namespace host::gtk
