// The open dialog's file filters as toolkit filters.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "host/gtk/gobject_ptr.h"
#include "host/host.h"

namespace host::gtk {

// A pattern for names ending in "." and `extension`, in any letter case:
// "petrune" gives "*.[pP][eE][tT][rR][uU][nN][eE]". The toolkit's own
// patterns compare letters exactly.
std::string any_case_pattern(std::string_view extension);

// A filter named `filter.name` that admits each of its extensions.
GObjectPtr<GtkFileFilter> make_file_filter(const FileFilter& filter);

}  // namespace host::gtk
