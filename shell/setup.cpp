/*
 * Runs once the app exists. It creates the windows, builds the tray menu and attaches the tray
 * callbacks. When an argument ends with .petrune, it loads that file on a detached thread.
 * Arguments are read from /proc/self/cmdline and split at NUL bytes, and their source is passed in
 * as a callable, so setup can be run with other arguments.
 */
#include "shell/setup.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <thread>

#include "host/fatal.h"
#include "shell/actions.h"
#include "shell/loading.h"
#include "shell/os_text.h"
#include "shell/tray_menu.h"
#include "shell/windows.h"

namespace shell {

namespace {

constexpr std::string_view kBouquetSuffix = ".petrune";

}  // namespace

std::optional<std::string> find_bouquet_argument(const std::vector<std::string>& arguments) {
    // Arguments are compared as bytes: one that is not valid UTF-8 still
    // matches by its last bytes and is opened exactly as given.
    for (const std::string& argument : arguments)
        if (std::string_view(argument).ends_with(kBouquetSuffix)) return argument;
    return std::nullopt;
}

std::vector<std::string> process_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in) host::fatal("unable to read the command line from /proc/self/cmdline: " + os_error_text(errno));
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Each argument ends with a NUL byte.
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\0') {
            // For example, "prog\0a.petrune\0" gives "prog" and "a.petrune"; two NULs in a row
            // give an empty argument.
            arguments.emplace_back(all, start, i - start);
            start = i + 1;
        }
    }
    // A last argument without its closing NUL is still kept.
    if (start < all.size()) arguments.emplace_back(all, start);
    return arguments;
}

host::Status setup_with_arguments(host::App& app, const ArgumentSource& arguments) {
    const host::HostHandle handle = app.handle();

    // A window or menu failure ends setup with that status before any tray callback or loader is
    // attached.
    if (host::Status made = create_windows(handle); !made) return made;
    if (host::Status menu = update_tray_menu(handle); !menu) return menu;

    // With no tray of that id, menu and icon events are never handled, but setup still succeeds.
    if (const auto tray = handle.tray_by_id(kTrayId)) {
        tray->on_menu_event(tray_menu_callback{});
        tray->on_tray_icon_event(tray_icon_callback{handle});
    }

    if (auto path = find_bouquet_argument(arguments())) {
        try {
            // The thread is detached and holds its own copies of the handle and the path, so setup
            // returns without waiting for the load.
            std::thread(load_from_command_line, handle, std::move(*path)).detach();
        } catch (const std::system_error& e) {
            host::fatal(std::string("failed to spawn the command-line loader thread: ") + e.what());
        }
    }
    return host::Status::success();
}

host::Status setup_app(host::App& app) { return setup_with_arguments(app, process_arguments); }

}  // namespace shell
