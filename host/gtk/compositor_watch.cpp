/*
 * Watches a screen's compositing through its composited-changed signal and keeps the last state in
 * composited_. That flag starts true, so the constructor's first take reports a missing compositor
 * at once. Later takes report only a change from composited to not composited.
 */
#include "host/gtk/compositor_watch.h"

#include <cstdio>

namespace host::gtk {

CompositorWatch::CompositorWatch(GdkScreen* screen) {
    changed_ = connect_signal(screen, "composited-changed", G_CALLBACK(on_changed), this);
    take(gdk_screen_is_composited(screen));
}

void CompositorWatch::on_changed(GdkScreen* screen, gpointer self) {
    static_cast<CompositorWatch*>(self)->take(gdk_screen_is_composited(screen));
}

void CompositorWatch::take(bool composited) {
    // Once when the compositor goes, not at every notice of the same state.
    if (!composited && composited_)
        std::fputs("florivex: no compositing manager runs on this screen: the windows' transparent parts "
                   "stay black until one runs (start one, for instance xcompmgr or picom)\n",
                   stderr);
    composited_ = composited;
}

}  // namespace host::gtk
