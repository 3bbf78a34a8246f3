// The operations that the program's permission table grants, by module.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace manifest::testing {

// Returns one table, built on the first call as a function-local static and shared afterwards,
// that maps each module name to the operations it grants. The fs list also holds the scope
// identifiers scope-app-index and scope-app-recursive as rows. There are 108 rows in all: 62 in
// the eight core modules, 6 in dialog and shell, 9 in fs and 31 in window.
inline const std::map<std::string, std::vector<std::string>>& granted_operations_by_module() {
    static const std::map<std::string, std::vector<std::string>> rows = {
        {"app",
         {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
          "runtime_version", "version"}},
        {"dialog", {"ask", "confirm", "message", "open", "save"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"fs",
         {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "scope-app-index", "scope-app-recursive"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"menu",
         {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
          "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
          "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
          "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"}},
        {"resources", {"close"}},
        {"shell", {"open"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
          "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
          "set_visible"}},
        {"webview",
         {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
        {"window",
         {"available_monitors", "close", "current_monitor", "cursor_position", "get_all_windows",
          "hide", "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
          "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
          "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
          "is_visible", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
          "scale_factor", "set_focus", "show", "start_dragging", "theme", "title"}},
    };
    return rows;
}

// Forms one key per row as "plugin:<module>|<operation>", so event and listen give
// "plugin:event|listen". No list repeats an operation and the module names differ, so the set
// keeps all 108 keys.
inline std::set<std::string> granted_keys() {
    std::set<std::string> keys;
    for (const auto& [module, operations] : granted_operations_by_module())
        for (const auto& operation : operations) keys.insert("plugin:" + module + "|" + operation);
    return keys;
}

}  // namespace manifest::testing
