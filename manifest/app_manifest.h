// The built-in application manifest handed to the host at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "manifest/fatal_build_error.h"
#include "manifest/permission_table.h"
#include "manifest/resource_provider.h"
#include "manifest/resource_table.h"
#include "manifest/settings.h"

namespace manifest {

// A picture held as straight RGBA pixels, rows from the top.
struct BuiltInIcon {
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const BuiltInIcon& o) const {
        return rgba.data() == o.rgba.data() && rgba.size() == o.rgba.size() &&
               width == o.width && height == o.height;
    }
};

struct AppManifest {
    ManifestSettings settings;
    PackageDetails package;
    std::optional<std::vector<std::uint8_t>> app_icon;
    std::optional<BuiltInIcon> window_icon;
    std::optional<BuiltInIcon> tray_icon;
    PermissionTable permissions;
    std::unique_ptr<ResourceProvider> resources;
    std::optional<std::vector<std::string_view>> host_bridge_scripts;
};

// Assembles the manifest around the prepared resource table. Every failure
// is fatal: it throws FatalBuildError.
AppManifest build_app_manifest(ResourceTable resources);

// The body of the manifest thread.
AppManifest build_manifest_in_thread(ResourceTable resources);

}  // namespace manifest
