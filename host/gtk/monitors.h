// The display's monitors.
#pragma once

#include <vector>

#include "host/host.h"

namespace host::gtk {

// In the order GDK enumerates them; sizes and positions in physical px.
Result<std::vector<Monitor>> list_monitors();

}  // namespace host::gtk
