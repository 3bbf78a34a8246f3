// The one web context of the application: its data folders, the sandbox of
// its web process and its URI schemes.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/core/usable_directories.h"
#include "host/gtk/gobject_ptr.h"

namespace host::gtk {

// The directories the web engine is given and those its sandbox takes from
// the user's: the home, configuration, data and cache directories (missing
// ones are fine), the runtime directory and the engine's own two (made when
// missing). Check them before make_web_context: the sandbox cannot start
// the web process when one is in the way, and the program would end then
// with nothing said about why.
std::vector<DirectoryUse> engine_directories(const std::string& identifier);

// Web data under $XDG_DATA_HOME/<identifier>, cache under
// $XDG_CACHE_HOME/<identifier>; the web process runs in WebKit's sandbox.
GObjectPtr<WebKitWebContext> make_web_context(const std::string& identifier);

}  // namespace host::gtk
