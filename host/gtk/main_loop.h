// Running work on the GTK main loop from any thread.
#pragma once

#include <functional>
#include <memory>

namespace host::gtk {

// Remembers the calling thread as the main loop's thread; call once before
// the loop starts.
void mark_main_thread();
bool on_main_thread();

// Queues `work` to run on the main loop; never blocks and never runs it on
// the calling thread, even from the main thread itself.
void post_to_main(std::function<void()> work);

// Queues `work` to run once after `milliseconds`; returns the source id for
// cancel_timeout. Main thread only.
unsigned add_timeout(unsigned milliseconds, std::function<void()> work);
void cancel_timeout(unsigned source_id);

// Lets `owned` go once the loop is back: for an object whose own signal
// emission (a menu item's, a window's, a dialog's) may be running now.
template <class T>
void release_later(std::unique_ptr<T> owned) {
    if (!owned) return;
    std::shared_ptr<T> retired(std::move(owned));
    post_to_main([retired] {});
}

}  // namespace host::gtk
