// The URI schemes of the application's web context: "florivex", answered
// from the embedded resources, and the local-file scheme "asset".
#pragma once

#include <webkit2/webkit2.h>

#include "host/core/page_server.h"

namespace host::gtk {

inline constexpr const char* kPageScheme = "florivex";
inline constexpr const char* kAssetScheme = "asset";

// `server` must outlive the context. The asset scheme answers every request
// "not found": this host never serves local files (the manifest's
// `asset_scheme` cannot be enabled here and its `path_scope` is not read),
// so the scheme only gives the policy's "img-src" source a real name.
void register_page_schemes(WebKitWebContext* context, const PageServer& server);

}  // namespace host::gtk
