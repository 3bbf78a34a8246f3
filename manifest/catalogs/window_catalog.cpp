/*
 * Builds the window module's catalog through the pair rule, which gives every listed operation an
 * allow- and a deny- definition. The default set admits only lookups such as the is_ queries,
 * positions, sizes, monitors, title and theme, plus internal_toggle_maximize. No set_ operation
 * and no action such as close or show is in it.
 */
#include "manifest/catalogs/catalogs.h"

namespace manifest {

namespace {

// Operation names are in underscore form; the pair rule derives identifiers like
// allow-set-always-on-top from them.
constexpr std::string_view kWindowOperations[] = {
    "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
    "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
    "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count",
    "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
    "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
    "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable",
    "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints",
    "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
    "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging", "theme",
    "title", "toggle_maximize", "unmaximize", "unminimize",
};

// Each member names an allow- identifier derived from the list above; for example, get_all_windows
// becomes allow-get-all-windows. Members stay in this order rather than sorted order.
constexpr std::string_view kWindowDefault[] = {
    "allow-get-all-windows",   "allow-scale-factor",       "allow-inner-position",
    "allow-outer-position",    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",     "allow-is-minimized",       "allow-is-maximized",
    "allow-is-focused",        "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",    "allow-is-minimizable",     "allow-is-closable",
    "allow-is-visible",        "allow-is-enabled",         "allow-title",
    "allow-current-monitor",   "allow-primary-monitor",    "allow-monitor-from-point",
    "allow-available-monitors", "allow-cursor-position",   "allow-theme",
    "allow-is-always-on-top",  "allow-internal-toggle-maximize",
};

}  // namespace

ModulePermissions window_catalog() { return pair_rule_catalog(kWindowOperations, kWindowDefault); }

}  // namespace manifest
