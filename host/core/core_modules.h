// The host's own modules, which every application gets before the ones the
// program registers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace host {

// event, app, window, webview, menu, tray, image, path, resources.
std::vector<std::unique_ptr<Module>> core_modules();

std::unique_ptr<Module> event_module();
std::unique_ptr<Module> app_module();
std::unique_ptr<Module> window_module();
std::unique_ptr<Module> webview_module();
std::unique_ptr<Module> path_module();
// A module that offers no operation to pages: every call gets the gate's
// "no operation" error.
std::unique_ptr<Module> closed_module(std::string name);

// Opens an address with the desktop's handler; the shell module's only way
// out of the process.
using Launcher = std::function<Status(const std::string& address)>;
// The shell module with another launcher (tests).
std::unique_ptr<Module> shell_module(Launcher launcher);

}  // namespace host
