// The set-up hook: windows, tray menu, tray handlers and a command-line
// arrangement.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace shell {

// The first argument, argument 0 included, whose bytes end with ".petrune".
std::optional<std::string> find_bouquet_argument(const std::vector<std::string>& arguments);

// The process's arguments from /proc/self/cmdline, argument 0 first.
std::vector<std::string> process_arguments();

// Where the hook reads the arguments from, once its windows and menu exist.
using ArgumentSource = std::function<std::vector<std::string>()>;

// The hook with its arguments read from `arguments`.
host::Status setup_with_arguments(host::App& app, const ArgumentSource& arguments);

// The hook that the host runs once its event loop is ready.
host::Status setup_app(host::App& app);

}  // namespace shell
