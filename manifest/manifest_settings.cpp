/*
 * Fills in the app's manifest settings from built-in constants: identity, content security policy,
 * asset scheme, tray entry, development address, page directory and bundle icons. The development
 * address is the only value parsed, and a failure there throws FatalBuildError.
 */
#include <string>

#include "manifest/fatal_build_error.h"
#include "manifest/settings.h"
#include "manifest/url.h"

namespace manifest {

namespace {

constexpr std::string_view kVersion = "1.0.0";
constexpr std::string_view kIdentifier = "com.quorvanestudio.florivex";
constexpr std::string_view kIconFile = "icons/icon.ico";
constexpr std::string_view kDevelopmentAddress = "http://localhost:1420/";
constexpr std::string_view kPageDirectory = "../src";

std::string content_security_policy() {
    // Directives are joined with "; " and no trailing separator. The result starts default-src
    // 'self'; img-src 'self' asset: followed by the asset origin, and so on.
    const std::string directives[] = {
        "default-src 'self'",
        "img-src 'self' asset: " + std::string(kAssetSchemeOrigin),
        "style-src 'self' 'unsafe-inline'",
        "script-src 'self' 'unsafe-inline'",
    };
    std::string policy;
    for (const auto& directive : directives) {
        if (!policy.empty()) policy += "; ";
        policy += directive;
    }
    return policy;
}

}  // namespace

ManifestSettings build_manifest_settings() {
    ManifestSettings settings;
    settings.product_name = std::string(kProductName);
    settings.version = std::string(kVersion);
    settings.identifier = std::string(kIdentifier);

    settings.app.security.content_security_policy = content_security_policy();
    settings.app.security.disable_csp_rewrite = false;
    // The asset scheme's pattern list is the single "**".
    settings.app.security.asset_scheme = AssetSchemeSettings{false, {"**"}};
    settings.app.security.freeze_object_prototype = false;

    TrayEntry tray;
    tray.id = std::string(kTrayId);
    tray.icon_path = std::string(kIconFile);
    tray.tooltip = std::string(kProductName);
    tray.template_icon = false;
    tray.left_click_opens_menu = true;
    settings.app.tray = std::move(tray);
    settings.app.expose_host_bridge = true;

    settings.build.development_address = parsed_or_fatal(parse_url(kDevelopmentAddress));
    settings.build.page_directory = PageDirectory{std::string(kPageDirectory)};

    // The bundle uses the same icon file as the tray.
    settings.bundle.icon_files = {std::string(kIconFile)};
    return settings;
}

}  // namespace manifest
