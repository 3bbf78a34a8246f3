// How the engine is set up for the widget's pages: still pictures, drawn
// once, nothing animated. Every web view and the one web context take their
// engine settings from here, views made again after a web process ended
// included.
#pragma once

#include <webkit2/webkit2.h>

#include "host/gtk/glib_ptr.h"
#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

using MemoryPressureSettingsPtr = GlibPtr<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// The settings of one web view.
GObjectPtr<WebKitSettings> make_view_settings();

// When the web process gives back the memory it can do without (the web
// context's `memory-pressure-settings`).
MemoryPressureSettingsPtr web_process_memory_pressure();

}  // namespace host::gtk
