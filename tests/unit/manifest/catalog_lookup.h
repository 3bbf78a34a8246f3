// Reading the permission catalogs the way their members refer to each other.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "manifest/catalogs/catalogs.h"

namespace manifest::testing {

// The catalogs as the manifest builds them, made once.
const ModuleCatalogs& catalogs();

// What a set member names: a definition or a set (default set included), in
// its own catalog or, written "<module key>:<identifier>", in another.
struct Named {
    const PermissionDefinition* definition = nullptr;
    const PermissionGroup* group = nullptr;
    bool found() const { return definition || group; }
};
Named resolve_member(const ModuleCatalogs& all, const std::string& module_key,
                     const std::string& member);

// The operations that granting `group` of `module_key` admits, and whether
// any member refuses something; following references to sets.
struct Granted {
    std::set<std::string> allowed;
    std::set<std::string> denied;
};
Granted granted_by(const ModuleCatalogs& all, const std::string& module_key,
                   const PermissionGroup& group);

std::vector<std::string> members_of(const ModulePermissions& catalog);
std::vector<std::string> keys_of(const ModuleCatalogs& all);

}  // namespace manifest::testing
