// The URI schemes of the application's web context: "florivex", answered
// from the embedded resources, and the local-file scheme "asset".
#pragma once

#include <webkit2/webkit2.h>

#include "host/core/page_server.h"
#include "manifest/settings.h"

namespace host::gtk {

inline constexpr const char* kPageScheme = "florivex";
inline constexpr const char* kAssetScheme = "asset";

// `server` must outlive the context. The asset scheme serves local files
// only when enabled; while disabled every request is answered "not found".
void register_page_schemes(WebKitWebContext* context, const PageServer& server,
                           const manifest::AssetSchemeSettings& asset_scheme);

}  // namespace host::gtk
