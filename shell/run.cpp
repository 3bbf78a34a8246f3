/*
 * Starts the program. It sets the browser-arguments variable and registers the host modules, the
 * two shared state records, the command handler, the setup and the window-event callback. It then
 * builds the manifest on its own thread and runs the application. A failure to set the variable or
 * to build the app is fatal.
 */
#include "shell/run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/fatal.h"
#include "host/host.h"
#include "manifest/app_manifest.h"
#include "shell/actions.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/manifest_thread.h"
#include "shell/sent_bouquet.h"
#include "shell/setup.h"

namespace shell {

void run() {
    // Before any thread exists, so nothing reads the environment meanwhile.
    if (::setenv(kBrowserArgumentsVariable, kBrowserArguments, 1) != 0)
        host::fatal(std::string("unable to set the environment variable ") + kBrowserArgumentsVariable +
                    " to \"" + kBrowserArguments + "\": " + std::strerror(errno));

    host::AppBuilder builder;
    builder.module(host::dialog_module())
        .module(host::fs_module())
        .module(host::shell_module())
        .manage(std::make_shared<SharedAppState>(AppState{true, true, true}))
        .manage(std::make_shared<SentBouquet>())
        .on_command(command_callback{})
        .setup(setup_app)
        .on_window_event(window_event_callback{});

    // The manifest is built before builder.build, which takes it. A builder failure ends the
    // process inside build_manifest_on_thread.
    manifest::AppManifest built =
        build_manifest_on_thread(manifest::prepare_resource_table(), manifest::build_manifest_in_thread);

    auto app = builder.build(std::move(built));
    if (!app) host::fatal("error while building the application: " + app.error());
    app->run([](const host::HostHandle&) {});
}

}  // namespace shell
