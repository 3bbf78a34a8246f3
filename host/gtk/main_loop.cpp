#include "host/gtk/main_loop.h"

#include <glib.h>

#include <atomic>
#include <memory>
#include <thread>

namespace host::gtk {

namespace {

std::atomic<std::thread::id> main_thread_id{};

using Work = std::function<void()>;

gboolean run_once(gpointer data) {
    (*static_cast<Work*>(data))();
    return G_SOURCE_REMOVE;
}

void free_work(gpointer data) {
    std::unique_ptr<Work> owned(static_cast<Work*>(data));
}

}  // namespace

void mark_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return main_thread_id.load() == std::this_thread::get_id(); }

void post_to_main(Work work) {
    // g_main_context_invoke would run the work right here when the calling
    // thread happens to be able to acquire the default context (before the
    // loop runs), so always queue an idle source instead.
    auto owned = std::make_unique<Work>(std::move(work));
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, owned.release(), free_work);
}

unsigned add_timeout(unsigned milliseconds, Work work) {
    auto owned = std::make_unique<Work>(std::move(work));
    return g_timeout_add_full(G_PRIORITY_DEFAULT, milliseconds, run_once, owned.release(), free_work);
}

void cancel_timeout(unsigned source_id) {
    if (source_id != 0) g_source_remove(source_id);
}

}  // namespace host::gtk
