// The compiled-in configuration and package identity of the application.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace manifest {

// The product's name (window title, tooltip, package name) and the id of the
// tray entry that the program finds its tray icon by.
inline constexpr std::string_view kProductName = "Florivex";
inline constexpr std::string_view kTrayId = "main-tray";

// A parsed absolute URL (scheme://host[:port]/path), as much as the
// configuration needs of one.
struct Url {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;
    std::string path;
    bool operator==(const Url&) const = default;
};

// A semantic version (major.minor.patch[-pre][+build]).
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;  // empty: none
    std::string build;        // empty: none
    bool operator==(const SemanticVersion&) const = default;
};

struct AssetSchemeSettings {
    bool enabled = false;
    std::vector<std::string> path_scope;
    bool operator==(const AssetSchemeSettings&) const = default;
};

// Either a flag (true: send the policy unchanged) or the names of the
// directives that must be left unchanged.
using CspRewriteSwitch = std::variant<bool, std::vector<std::string>>;

struct SecuritySettings {
    std::optional<std::string> content_security_policy;
    CspRewriteSwitch disable_csp_rewrite = false;
    AssetSchemeSettings asset_scheme;
    std::optional<nlohmann::json> isolation;  // none
    bool freeze_object_prototype = false;
    bool operator==(const SecuritySettings&) const = default;
};

struct TrayEntry {
    std::optional<std::string> id;
    std::string icon_path;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
    bool template_icon = false;
    bool left_click_opens_menu = true;
    bool operator==(const TrayEntry&) const = default;
};

struct WindowDescription {
    std::string label;
    bool operator==(const WindowDescription&) const = default;
};

struct AppSettings {
    std::vector<WindowDescription> windows;
    SecuritySettings security;
    std::optional<TrayEntry> tray;
    bool expose_host_bridge = false;
    bool macos_private_api = false;
    bool enable_gtk_app_id = false;
    bool operator==(const AppSettings&) const = default;
};

// Where the page lived while the program was built.
struct PageDirectory {
    std::string directory;
    bool operator==(const PageDirectory&) const = default;
};

struct BuildSettings {
    std::optional<Url> development_address;
    std::optional<PageDirectory> page_directory;
    bool operator==(const BuildSettings&) const = default;
};

struct BundleSettings {
    std::vector<std::string> icon_files;
    bool operator==(const BundleSettings&) const = default;
};

struct ManifestSettings {
    std::optional<std::string> product_name;
    std::optional<std::string> version;
    std::string identifier;
    AppSettings app;
    BuildSettings build;
    BundleSettings bundle;
    std::map<std::string, nlohmann::json> module_settings;
    std::optional<std::string> main_binary_name;  // unset
    std::optional<std::string> schema;            // unset
    bool operator==(const ManifestSettings&) const = default;
};

struct PackageDetails {
    std::string name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
    bool operator==(const PackageDetails&) const = default;
};

// The asset scheme's web origin in the web views, named by the policy's
// "img-src" directive.
inline constexpr std::string_view kAssetSchemeOrigin = "asset://localhost";

// The compiled-in configuration. The development address is parsed here; a
// failure throws FatalBuildError (fatal_build_error.h).
ManifestSettings build_manifest_settings();

// The package's identity. The version is parsed here; a failure throws
// FatalBuildError.
PackageDetails build_package_details();

}  // namespace manifest
