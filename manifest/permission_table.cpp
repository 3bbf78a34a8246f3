/*
 * Builds the runtime permission table and checks calls against it. Every operation of twelve
 * modules gets a row holding one local-origin grant whose window patterns come from
 * kGrantedWindowLabels. The table has no denials and no per-operation scopes, only an empty fs
 * global scope. admit_call looks up a call's key, drops denied or unknown keys, and returns the
 * grants whose origin and labels fit.
 */
#include "manifest/permission_table.h"

#include <array>
#include <span>

#include "manifest/fatal_build_error.h"

namespace manifest {

namespace {

using Names = std::span<const std::string_view>;

constexpr std::string_view kApp[] = {"bundle_type",     "identifier",      "name",
                                     "register_listener", "remove_listener", "runtime_version",
                                     "version"};
constexpr std::string_view kDialog[] = {"ask", "confirm", "message", "open", "save"};
constexpr std::string_view kEvent[] = {"emit", "emit_to", "listen", "unlisten"};
constexpr std::string_view kFs[] = {"exists",
                                    "mkdir",
                                    "read_dir",
                                    "read_file",
                                    "read_text_file",
                                    "read_text_file_lines",
                                    "read_text_file_lines_next",
                                    "scope-app-index",
                                    "scope-app-recursive"};
constexpr std::string_view kImage[] = {"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::string_view kMenu[] = {
    "append",      "create_default", "get",
    "insert",      "is_checked",     "is_enabled",
    "items",       "new",            "popup",
    "prepend",     "remove",         "remove_at",
    "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
    "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked",
    "set_enabled", "set_icon",       "set_text",
    "text"};
constexpr std::string_view kPath[] = {"basename", "dirname",   "extname", "is_absolute",
                                      "join",     "normalize", "resolve", "resolve_directory"};
constexpr std::string_view kResources[] = {"close"};
constexpr std::string_view kShell[] = {"open"};
constexpr std::string_view kTray[] = {"get_by_id",        "new",
                                      "remove_by_id",     "set_icon",
                                      "set_icon_as_template", "set_menu",
                                      "set_show_menu_on_left_click", "set_temp_dir_path",
                                      "set_title",        "set_tooltip",
                                      "set_visible"};
constexpr std::string_view kWebview[] = {"get_all_webviews", "internal_toggle_devtools",
                                         "webview_position", "webview_size"};
constexpr std::string_view kWindow[] = {
    "available_monitors", "close",           "current_monitor",  "cursor_position",
    "get_all_windows",    "hide",            "inner_position",   "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
    "is_enabled",         "is_focused",      "is_fullscreen",    "is_maximizable",
    "is_maximized",       "is_minimizable",  "is_minimized",     "is_resizable",
    "is_visible",         "monitor_from_point", "outer_position", "outer_size",
    "primary_monitor",    "scale_factor",    "set_focus",        "show",
    "start_dragging",     "theme",           "title"};

// One module key and the operations granted under it.
struct GrantedModule {
    std::string_view module;
    Names operations;
};

// Modules in byte order of their keys, operations likewise: the rows come out
// in byte order of "plugin:<module>|<operation>".
constexpr std::array<GrantedModule, 12> kGranted{{
    {"app", kApp},
    {"dialog", kDialog},
    {"event", kEvent},
    {"fs", kFs},
    {"image", kImage},
    {"menu", kMenu},
    {"path", kPath},
    {"resources", kResources},
    {"shell", kShell},
    {"tray", kTray},
    {"webview", kWebview},
    {"window", kWindow},
}};

// Each call compiles the patterns afresh, so every row gets its own copy, and a label that fails
// to compile throws FatalBuildError. Webview patterns stay empty, so these grants match by window
// label alone.
OperationGrant widget_window_grant() {
    OperationGrant grant;
    grant.context.kind = GrantContext::Kind::local;
    for (const auto label : kGrantedWindowLabels)
        grant.window_patterns.push_back(parsed_or_fatal(GlobPattern::compile(label)));
    return grant;
}

// Returns false for an empty list.
bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
    for (const auto& pattern : patterns)
        if (pattern.matches(label)) return true;
    return false;
}

bool context_fits(const GrantContext& context, const Origin& origin) {
    // A local grant fits a local origin only; a remote grant needs a remote origin.
    if (context.kind == GrantContext::Kind::local) return origin.kind == Origin::Kind::local;
    if (origin.kind != Origin::Kind::remote) return false;
    // Remote grants are not used by this program; their URL pattern is read
    // as a glob over the page's whole address.
    const auto pattern = GlobPattern::compile(context.url_pattern);
    const auto* compiled = std::get_if<GlobPattern>(&pattern);
    return compiled && compiled->matches(origin.url);
}

}  // namespace

PermissionTable build_permission_table(ModuleCatalogs catalogs) {
    std::map<std::string, AllowedOperation, std::less<>> allowed;
    // For example, fs and read_dir give plugin:fs|read_dir. The map orders keys itself, and
    // insert_or_assign keeps a single row for a repeated operation.
    for (const auto& [module, operations] : kGranted) {
        for (const auto operation : operations) {
            std::string key = "plugin:" + std::string(module) + "|" + std::string(operation);
            AllowedOperation row{key, {widget_window_grant()}};
            allowed.insert_or_assign(std::move(key), std::move(row));
        }
    }

    std::map<std::string, ScopeRules> global_scopes;
    // fs is the only global scope, and both of its rule lists are empty.
    global_scopes.emplace("fs", ScopeRules{std::vector<nlohmann::json>{},
                                           std::vector<nlohmann::json>{}});

    PermissionTable table;
    // The catalogs are taken by value and moved into the table.
    table.module_catalogs = std::move(catalogs);
    table.allowed_operations = std::move(allowed);
    table.denied_operations = {};
    table.operation_scopes = {};
    table.global_scopes = std::move(global_scopes);
    table.check_app_commands = false;
    return table;
}

std::optional<AdmittedGrants> admit_call(const PermissionTable& table, std::string_view key,
                                         std::string_view window_label,
                                         std::string_view webview_label, const Origin& origin) {
    // A denial wins even when an allowed row exists for the same key.
    if (table.denied_operations.find(key) != table.denied_operations.end()) return std::nullopt;
    const auto row = table.allowed_operations.find(key);
    if (row == table.allowed_operations.end()) return std::nullopt;

    AdmittedGrants kept;
    // Kept entries point into the table's row, so they stay valid only while the table is alive
    // and unchanged.
    for (const auto& grant : row->second.grants) {
        if (!context_fits(grant.context, origin)) continue;
        // A grant counts if either its webview or its window patterns match. With the grants built
        // here that means the window label, so a local call from a matching window keeps its
        // single grant.
        if (any_matches(grant.webview_patterns, webview_label) ||
            any_matches(grant.window_patterns, window_label))
            kept.push_back(&grant);
    }
    // An empty result becomes nullopt, so a returned value holds at least one grant.
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace manifest
