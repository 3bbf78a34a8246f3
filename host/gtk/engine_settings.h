// How the engine is set up for the widget's pages: still pictures, drawn
// once, nothing animated. Every web view takes its settings from here,
// views made again after a web process ended included.
#pragma once

#include <webkit2/webkit2.h>

#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

// The settings of one web view.
GObjectPtr<WebKitSettings> make_view_settings();

}  // namespace host::gtk
