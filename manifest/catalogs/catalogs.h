// The host modules' permission catalogs that the manifest carries in its
// permission table. They take no part in admitting a page's call.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "manifest/permission_table.h"

namespace manifest {

// The thirteen catalogs, each inserted as soon as it is complete: core,
// core:app, ..., core:webview, core:window, dialog, fs, shell.
ModuleCatalogs build_module_catalogs();

// ---- pieces, one catalog or small group per file ------------------------

// The pair rule: operation X gives "allow-" and "deny-" followed by X with
// every "_" turned into "-".
std::string pair_suffix(std::string_view operation);

// Inserts the admitting definitions of `operations`, then the refusing ones.
void add_operation_pairs(ModulePermissions& catalog, std::span<const std::string_view> operations);

// A set with an empty description and the members in the order given.
PermissionGroup make_set(std::string_view identifier, std::span<const std::string_view> members);

// A catalog made by the pair rule alone, with the given default set.
ModulePermissions pair_rule_catalog(std::span<const std::string_view> operations,
                                    std::span<const std::string_view> default_members);

// "core" (only a default set) and the eight core-module catalogs from
// core:app to core:webview, in key order.
std::vector<std::pair<std::string, ModulePermissions>> core_catalogs();
ModulePermissions window_catalog();
ModulePermissions dialog_catalog();
ModulePermissions shell_catalog();
ModulePermissions fs_catalog();

}  // namespace manifest
