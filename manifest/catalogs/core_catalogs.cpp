/*
 * Describes the bare "core" catalog and the eight core-module catalogs from core:app to
 * core:webview as static tables of operation names and default-set members, then turns each table
 * into a catalog. "core" gets only a default set that names the other modules' defaults; every
 * other table goes through pair_rule_catalog, which derives an allow/deny pair per operation and a
 * default set from the listed members. core_catalogs returns "core" first, then the tables in
 * kCoreModules order.
 */
#include <array>

#include "manifest/catalogs/catalogs.h"

namespace manifest {

namespace {

using Names = std::span<const std::string_view>;

// make_set keeps this member order as written, not sorted; core:window:default is named here
// although the window catalog is built by window_catalog, not in this file.
constexpr std::string_view kCoreDefault[] = {
    "core:path:default",    "core:event:default",     "core:window:default",
    "core:webview:default", "core:app:default",       "core:image:default",
    "core:resources:default", "core:menu:default",    "core:tray:default",
};

// Operation names use underscores; the pair rule turns "runtime_version" into
// "allow-runtime-version" and "deny-runtime-version".
constexpr std::string_view kAppOperations[] = {
    "app_hide",          "app_show",         "bundle_type",       "default_window_icon",
    "fetch_data_store_identifiers",          "identifier",        "name",
    "register_listener", "remove_data_store", "remove_listener",  "runtime_version",
    "set_app_theme",     "set_dock_visibility", "version",
};
// Seven of the fourteen app operations; app_hide, app_show, default_window_icon, set_app_theme,
// set_dock_visibility and the two data-store operations stay out of the default set.
constexpr std::string_view kAppDefault[] = {
    "allow-version",     "allow-name",              "allow-runtime-version", "allow-identifier",
    "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
};

constexpr std::string_view kEventOperations[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kEventDefault[] = {"allow-listen", "allow-unlisten", "allow-emit",
                                              "allow-emit-to"};

constexpr std::string_view kImageOperations[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kImageDefault[] = {"allow-new", "allow-from-bytes", "allow-from-path",
                                              "allow-rgba", "allow-size"};

constexpr std::string_view kMenuOperations[] = {
    "append",          "create_default",
    "get",             "insert",
    "is_checked",      "is_enabled",
    "items",           "new",
    "popup",           "prepend",
    "remove",          "remove_at",
    "set_accelerator", "set_as_app_menu",
    "set_as_help_menu_for_nsapp", "set_as_window_menu",
    "set_as_windows_menu_for_nsapp", "set_checked",
    "set_enabled",     "set_icon",
    "set_text",        "text",
};
// Names all twenty-two menu operations in pair-rule form, in an order of its own that the set
// keeps.
constexpr std::string_view kMenuDefault[] = {
    "allow-new",          "allow-append",
    "allow-prepend",      "allow-insert",
    "allow-remove",       "allow-remove-at",
    "allow-items",        "allow-get",
    "allow-popup",        "allow-create-default",
    "allow-set-as-app-menu", "allow-set-as-window-menu",
    "allow-text",         "allow-set-text",
    "allow-is-enabled",   "allow-set-enabled",
    "allow-set-accelerator", "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp", "allow-is-checked",
    "allow-set-checked",  "allow-set-icon",
};

constexpr std::string_view kPathOperations[] = {"basename",  "dirname", "extname", "is_absolute",
                                                "join",      "normalize", "resolve",
                                                "resolve_directory"};
// Like the event, image, resources and tray defaults, this covers every operation of its module.
constexpr std::string_view kPathDefault[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};

constexpr std::string_view kResourcesOperations[] = {"close"};
constexpr std::string_view kResourcesDefault[] = {"allow-close"};

constexpr std::string_view kTrayOperations[] = {
    "get_by_id",  "new",         "remove_by_id",  "set_icon",
    "set_icon_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
    "set_title",  "set_tooltip", "set_visible",
};
constexpr std::string_view kTrayDefault[] = {
    "allow-new",           "allow-get-by-id",        "allow-remove-by-id",
    "allow-set-icon",      "allow-set-menu",         "allow-set-tooltip",
    "allow-set-title",     "allow-set-visible",      "allow-set-temp-dir-path",
    "allow-set-icon-as-template", "allow-set-show-menu-on-left-click",
};

constexpr std::string_view kWebviewOperations[] = {
    "clear_all_browsing_data", "create_webview",         "create_webview_window",
    "get_all_webviews",        "internal_toggle_devtools", "print",
    "reparent",                "set_webview_auto_resize", "set_webview_background_color",
    "set_webview_focus",       "set_webview_position",   "set_webview_size",
    "set_webview_zoom",        "webview_close",          "webview_hide",
    "webview_position",        "webview_show",           "webview_size",
};
// Only four of the eighteen webview operations: listing, the position and size read-outs, and the
// devtools toggle; the rest, such as create_webview, print and every setter, are left out.
constexpr std::string_view kWebviewDefault[] = {"allow-get-all-webviews", "allow-webview-position",
                                                "allow-webview-size",
                                                "allow-internal-toggle-devtools"};

// The spans view the static arrays above, so a CoreModule owns nothing and stays valid for the
// program's life.
struct CoreModule {
    std::string_view key;
    Names operations;
    Names default_members;
};

// Keys are in alphabetical order; core:window is absent here and comes from window_catalog.
constexpr std::array<CoreModule, 8> kCoreModules{{
    {"core:app", kAppOperations, kAppDefault},
    {"core:event", kEventOperations, kEventDefault},
    {"core:image", kImageOperations, kImageDefault},
    {"core:menu", kMenuOperations, kMenuDefault},
    {"core:path", kPathOperations, kPathDefault},
    {"core:resources", kResourcesOperations, kResourcesDefault},
    {"core:tray", kTrayOperations, kTrayDefault},
    {"core:webview", kWebviewOperations, kWebviewDefault},
}};

}  // namespace

std::vector<std::pair<std::string, ModulePermissions>> core_catalogs() {
    std::vector<std::pair<std::string, ModulePermissions>> catalogs;
    ModulePermissions core;
    // core has no operations of its own, so it gets no pairs, only the default set.
    core.default_set = make_set("default", kCoreDefault);
    catalogs.emplace_back("core", std::move(core));
    // Appending in kCoreModules order keeps the result in key order after "core".
    for (const auto& module : kCoreModules)
        catalogs.emplace_back(std::string(module.key),
                              pair_rule_catalog(module.operations, module.default_members));
    return catalogs;
}

}  // namespace manifest
