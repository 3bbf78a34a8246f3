// How the engine is set up for the widget's pages: transparent views of
// still pictures, composited, their layers painted by the processor. Every
// web view takes its settings from here, views made again after a web
// process ended included.
#pragma once

#include <webkit2/webkit2.h>

#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

// Sets what the engine takes only from the process environment. Called once
// on the main thread before the toolkit starts, while no other thread runs;
// the web processes started later inherit it.
void prepare_engine_environment();

// The settings of one web view.
GObjectPtr<WebKitSettings> make_view_settings();

}  // namespace host::gtk
