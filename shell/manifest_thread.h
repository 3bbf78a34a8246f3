// Building the application manifest on a thread with a large stack.
#pragma once

#include <cstddef>
#include <functional>

#include "manifest/app_manifest.h"

namespace shell {

inline constexpr std::size_t kManifestThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kManifestThreadName = "manifest-thread";
inline constexpr int kManifestFailedExitCode = 101;

using ManifestBuilder = std::function<manifest::AppManifest(manifest::ResourceTable)>;

// Runs `build` on the manifest thread and waits for it. An exception that
// ends the builder is reported as one line on standard error and the
// process exits with code 101; a thread that cannot be started is fatal.
manifest::AppManifest build_manifest_on_thread(manifest::ResourceTable table, const ManifestBuilder& build);

}  // namespace shell
