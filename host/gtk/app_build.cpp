// Building the application on GTK and running its loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/core/app_info.h"
#include "host/core/call_gate.h"
#include "host/core/core_modules.h"
#include "host/core/event_hub.h"
#include "host/fatal.h"
#include "host/gtk/dialog.h"
#include "host/gtk/engine_settings.h"
#include "host/gtk/gtk_platform.h"
#include "host/gtk/held_keys.h"
#include "host/gtk/main_loop.h"
#include "host/gtk/web_context.h"
#include "host/host.h"
#include "manifest/app_manifest.h"

namespace host {

namespace {

// Writes major.minor.patch with optional pre-release and build parts: 1.2.3, or 1.2.3-rc.1+7 when
// the pre-release is "rc.1" and the build is "7".
std::string version_text(const manifest::SemanticVersion& v) {
    std::string text =
        std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    if (!v.pre_release.empty()) text += "-" + v.pre_release;
    if (!v.build.empty()) text += "+" + v.build;
    return text;
}

std::string web_engine_version() {
    return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
           "." + std::to_string(webkit_get_micro_version());
}

AppInfo app_info(const manifest::AppManifest& manifest) {
    AppInfo info;
    info.name = manifest.package.name;
    info.version = version_text(manifest.package.version);
    info.identifier = manifest.settings.identifier;
    info.runtime_version = web_engine_version();
    info.bundle_type = "";  // run from the build tree, not from a package
    return info;
}

}  // namespace

// Checks the manifest, brings up GTK on X11, then makes the platform, the shared state, the web
// context, the tray and the call gate in that order. Each failure returns an Error before any
// platform exists.
Result<App> AppBuilder::build(manifest::AppManifest manifest) {
    if (!manifest.resources) return Error{"the manifest carries no resources"};
    if (manifest.settings.identifier.empty()) return Error{"the manifest has no identifier"};
    if (manifest.settings.app.security.asset_scheme.enabled)
        return Error{"the local-file scheme \"asset\" cannot be enabled in this host"};

    // Absolute positions, keep-above and the XEmbed tray need X11 (Wayland
    // sessions run it through XWayland).
    gdk_set_allowed_backends("x11");
    // Runs before GTK starts and before the web context, because web processes read the
    // environment only when they start.
    gtk::prepare_engine_environment();
    if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the X11 display"};
    gtk::mark_main_thread();
    gtk::hold_keys_until_focus_is_realized();
    // The engine's directories are checked before start_web_context could hand them to a web
    // process.
    if (Status dirs = check_directories(gtk::engine_directories(manifest.settings.identifier)); !dirs)
        return Error{dirs.error()};

    Registrations& regs = registrations();
    gtk::PlatformConfig config;
    config.identifier = manifest.settings.identifier;
    config.window_icon = manifest.window_icon;
    // Bridge scripts are passed only when the manifest both exposes the bridge and carries the
    // scripts.
    if (manifest.settings.app.expose_host_bridge && manifest.host_bridge_scripts)
        config.bridge_scripts = *manifest.host_bridge_scripts;
    config.security = manifest.settings.app.security;
    config.resources = std::move(manifest.resources);
    // The resources are known to be non-null from the first check above.
    config.resources->setup();
    config.window_event_handler = std::move(regs.window_event_handler);
    config.setup_hook = std::move(regs.setup_hook);

    auto platform = std::make_shared<gtk::GtkPlatform>(state_, std::move(config));
    HostHandle handle(platform);

    // EventHub, AppInfo and the dialog service are in the state before the web context starts.
    state_->manage(std::make_shared<EventHub>());
    state_->manage(std::make_shared<AppInfo>(app_info(manifest)));
    state_->manage<DialogService>(std::make_shared<gtk::GtkDialogService>());

    platform->start_web_context();
    if (manifest.settings.app.tray) {
        const manifest::TrayEntry& entry = *manifest.settings.app.tray;
        // A tray entry without an id is named "main".
        platform->make_tray(entry.id.value_or("main"), entry, manifest.tray_icon);
    }

    // Core modules come first, then the registered ones. regs.modules is cleared because its
    // moved-from unique_ptrs are now null.
    std::vector<std::unique_ptr<Module>> modules = core_modules();
    for (auto& module : regs.modules) modules.push_back(std::move(module));
    regs.modules.clear();
    platform->set_call_gate(std::make_unique<CallGate>(std::move(manifest.permissions), std::move(modules),
                                                       std::move(regs.command_handler), handle));
    return App(handle);
}

void App::run(std::function<void(const HostHandle&)> /*on_run_event: never called*/) {
    // Only an App built on a GtkPlatform can run. Any other platform is a fatal error that ends
    // the process.
    auto* platform = dynamic_cast<gtk::GtkPlatform*>(&handle_.platform());
    if (!platform) fatal("the application was not built by the GTK host");
    platform->run_loop(*this);
}

}  // namespace host
