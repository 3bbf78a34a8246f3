// The tray icon's menu, rebuilt from the visibility flags.
#pragma once

#include <string_view>

#include "host/host.h"
#include "manifest/settings.h"

namespace shell {

using manifest::kTrayId;

// Builds the ten entries with the check marks of AppState and sets the menu
// on the tray "main-tray", holding the AppState lock throughout. Without
// that tray the menu is dropped and the call succeeds.
host::Status update_tray_menu(const host::HostHandle& handle);

}  // namespace shell
