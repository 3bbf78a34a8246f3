// Tells the user when the screen has no compositing manager: on X11 the
// windows' transparent parts can only be shown through one.
#pragma once

#include <gtk/gtk.h>

#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

class CompositorWatch {
public:
    // Writes one line on standard error now if `screen` has no compositing
    // manager, and again each time a running one goes away; nothing while
    // one runs. Main thread only.
    explicit CompositorWatch(GdkScreen* screen);
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

private:
    static void on_changed(GdkScreen* screen, gpointer self);
    void take(bool composited);

    bool composited_ = true;
    SignalConnection changed_;
};

}  // namespace host::gtk
