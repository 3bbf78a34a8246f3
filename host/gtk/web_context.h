// The one web context of the application: its data folders, the sandbox of
// its web process and its URI schemes.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

// Web data under $XDG_DATA_HOME/<identifier>, cache under
// $XDG_CACHE_HOME/<identifier>; the web process runs in WebKit's sandbox.
GObjectPtr<WebKitWebContext> make_web_context(const std::string& identifier);

}  // namespace host::gtk
