/*
 * Implements the pair rule shared by the module catalogs: every operation becomes an allow-<op>
 * definition that lists it in its allow field, and a deny-<op> definition that carries it in the
 * field after allow.
 */
#include <algorithm>

#include "manifest/catalogs/catalogs.h"

namespace manifest {

// Turns underscores into hyphens, so stdin_write gives stdin-write.
std::string pair_suffix(std::string_view operation) {
    std::string suffix(operation);
    std::replace(suffix.begin(), suffix.end(), '_', '-');
    return suffix;
}

void add_operation_pairs(ModulePermissions& catalog, std::span<const std::string_view> operations) {
    // All allow- definitions are written before any deny- one, and a repeated operation overwrites
    // its earlier pair.
    for (const auto operation : operations) {
        std::string id = "allow-" + pair_suffix(operation);
        catalog.definitions[id] = PermissionDefinition{id, {std::string(operation)}, {}, {}};
    }
    for (const auto operation : operations) {
        std::string id = "deny-" + pair_suffix(operation);
        catalog.definitions[id] = PermissionDefinition{id, {}, {std::string(operation)}, {}};
    }
}

PermissionGroup make_set(std::string_view identifier, std::span<const std::string_view> members) {
    // Members keep the caller's order, and the second field is left empty.
    return PermissionGroup{std::string(identifier), "", {members.begin(), members.end()}};
}

ModulePermissions pair_rule_catalog(std::span<const std::string_view> operations,
                                    std::span<const std::string_view> default_members) {
    ModulePermissions catalog;
    catalog.default_set = make_set("default", default_members);
    add_operation_pairs(catalog, operations);
    return catalog;
}

}  // namespace manifest
