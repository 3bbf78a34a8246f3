// The stacking order of the program's own windows.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "host/core/group_stacking.h"

namespace host::gtk {

// Keeps the program's windows together, in the order they were made: when
// the screen's stacking changes (a window manager raises a window that was
// clicked or activated, some of them a while later; a window is shown
// again), it looks at where the windows stand and, when they are apart or
// out of order, asks the window manager to gather them at the one in front
// (see GroupStacking). It asks only within each window's layer, and not
// again where the window manager took no request of either form (raise, or
// below a sibling: window managers take one or the other). One look is one
// query to the X server: the frame that holds each window is kept until a
// reparent notice says otherwise. Main thread only.
class StackingKeeper {
public:
    // `windows` gives the program's windows in the order they were made.
    explicit StackingKeeper(std::function<std::vector<GtkWindow*>()> windows);
    StackingKeeper(const StackingKeeper&) = delete;
    StackingKeeper& operator=(const StackingKeeper&) = delete;
    ~StackingKeeper();

    // Looks at the stacking shortly (a window was made or shown again).
    void check_soon();

private:
    static GdkFilterReturn on_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
    // Whether `xid` is one of the program's windows.
    bool is_own(unsigned long xid) const;
    void check();
    // Looks again a while after asking, whether or not a notice came.
    void check_answer();
    unsigned long frame_of(unsigned long xid);

    std::function<std::vector<GtkWindow*>()> windows_;
    GdkWindow* root_ = nullptr;
    unsigned pending_check_ = 0;
    unsigned pending_answer_ = 0;
    std::map<unsigned long, unsigned long> frames_;  // window -> the root's child holding it
    std::set<unsigned long> mapped_;                 // windows the X server shows
    std::map<unsigned long, int> layers_;            // the layer each window is in
    GroupStacking group_;
};

}  // namespace host::gtk
