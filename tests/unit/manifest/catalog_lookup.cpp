/*
 * Helpers for reading the permission catalogs. catalogs() builds them once, and resolve_member
 * turns a set member into the definition or set it names. granted_by walks a set through
 * resolve_member, recursing into nested sets, to gather every allowed and denied operation.
 */
#include "catalog_lookup.h"

namespace manifest::testing {

const ModuleCatalogs& catalogs() {
    // As a function-local static, build_module_catalogs runs on the first call only, and every
    // later call shares the result.
    static const ModuleCatalogs built = build_module_catalogs();
    return built;
}

Named resolve_member(const ModuleCatalogs& all, const std::string& module_key,
                     const std::string& member) {
    std::string key = module_key, id = member;
    // The last colon splits a qualified member: "core:path:default" read from "core" gives key
    // "core:path" and id "default"; a member with no colon is looked up in module_key.
    if (const auto colon = member.rfind(':'); colon != std::string::npos) {
        key = member.substr(0, colon);
        id = member.substr(colon + 1);
    }
    const auto catalog = all.find(key);
    if (catalog == all.end()) return {};
    const ModulePermissions& c = catalog->second;
    // The default set is found apart from definitions and groups; a catalog without one gives
    // nothing found.
    if (id == "default") return {nullptr, c.default_set ? &*c.default_set : nullptr};
    // Definitions are tried before groups, so a name present in both resolves to the definition.
    if (const auto d = c.definitions.find(id); d != c.definitions.end()) return {&d->second, nullptr};
    if (const auto g = c.groups.find(id); g != c.groups.end()) return {nullptr, &g->second};
    return {};
}

namespace {
void collect(const ModuleCatalogs& all, const std::string& module_key, const PermissionGroup& group,
             Granted& out, int depth) {
    if (depth > 8) return;  // the catalogs nest two deep at most
    for (const auto& member : group.members) {
        const auto colon = member.rfind(':');
        // A nested set's members are read in the catalog that set lives in, so the recursion
        // passes that catalog's key, not the caller's.
        const std::string key = colon == std::string::npos ? module_key : member.substr(0, colon);
        const Named named = resolve_member(all, module_key, member);
        // A member that resolves to nothing adds nothing and is skipped without error.
        if (named.definition) {
            out.allowed.insert(named.definition->allow.begin(), named.definition->allow.end());
            out.denied.insert(named.definition->deny.begin(), named.definition->deny.end());
        } else if (named.group) {
            collect(all, key, *named.group, out, depth + 1);
        }
    }
}
}  // namespace

Granted granted_by(const ModuleCatalogs& all, const std::string& module_key,
                   const PermissionGroup& group) {
    Granted out;
    collect(all, module_key, group, out, 0);
    return out;
}

std::vector<std::string> members_of(const ModulePermissions& catalog) {
    return catalog.default_set ? catalog.default_set->members : std::vector<std::string>{};
}

std::vector<std::string> keys_of(const ModuleCatalogs& all) {
    std::vector<std::string> keys;
    for (const auto& [key, catalog] : all) keys.push_back(key);
    return keys;
}

}  // namespace manifest::testing
