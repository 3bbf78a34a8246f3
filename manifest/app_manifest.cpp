/*
 * Builds the built-in manifest: settings, package details and a permission table from the module
 * catalogs, the resource table boxed as a provider, one embedded RGBA picture as both window and
 * tray icon, no app icon, and four embedded bridge scripts. build_manifest_in_thread only forwards
 * to build_app_manifest.
 */
#include "manifest/app_manifest.h"

#include "manifest/catalogs/catalogs.h"
#include "manifest/embedded_data.h"

namespace manifest {

AppManifest build_app_manifest(ResourceTable resources) {
    // Every part is built before the manifest exists, so a builder that throws leaves no partly
    // filled manifest behind.
    ManifestSettings settings = build_manifest_settings();
    std::unique_ptr<ResourceProvider> boxed = box_resource_table(std::move(resources));
    PackageDetails package = build_package_details();
    PermissionTable permissions = build_permission_table(build_module_catalogs());

    // One constant picture behind both icon fields.
    const BuiltInIcon icon{embedded::icon_rgba(), embedded::kIconWidth, embedded::kIconHeight};

    AppManifest manifest;
    manifest.settings = std::move(settings);
    manifest.package = std::move(package);
    manifest.app_icon = std::nullopt;
    manifest.window_icon = icon;
    manifest.tray_icon = icon;
    manifest.permissions = std::move(permissions);
    manifest.resources = std::move(boxed);
    manifest.host_bridge_scripts = std::vector<std::string_view>{
        embedded::host_bridge_main_script(),
        embedded::dialog_bridge_script(),
        embedded::fs_bridge_script(),
        embedded::shell_bridge_script(),
    };
    return manifest;
}

AppManifest build_manifest_in_thread(ResourceTable resources) {
    return build_app_manifest(std::move(resources));
}

}  // namespace manifest
