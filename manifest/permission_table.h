// Which host operations the pages may call, and the modules' permission
// catalogs carried beside it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "manifest/glob.h"

namespace manifest {

// Allow and deny lists of scope entries; each list may be absent, which is
// not the same as empty.
struct ScopeRules {
    std::optional<std::vector<nlohmann::json>> allow;
    std::optional<std::vector<nlohmann::json>> deny;
    bool operator==(const ScopeRules&) const = default;
};

// ---- catalog model ----------------------------------------------------

struct PermissionDefinition {
    std::string identifier;
    std::vector<std::string> allow;  // operations admitted
    std::vector<std::string> deny;   // operations refused
    ScopeRules scope_rules;
    bool operator==(const PermissionDefinition&) const = default;
};

struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;
    bool operator==(const PermissionGroup&) const = default;
};

struct ModulePermissions {
    std::optional<PermissionGroup> default_set;
    std::map<std::string, PermissionDefinition> definitions;
    std::map<std::string, PermissionGroup> groups;
    bool operator==(const ModulePermissions&) const = default;
};

using ModuleCatalogs = std::map<std::string, ModulePermissions>;

// ---- resolved table ---------------------------------------------------

struct GrantContext {
    enum class Kind { local, remote };
    Kind kind = Kind::local;
    std::string url_pattern;  // remote only
    bool operator==(const GrantContext&) const = default;
};

struct OperationGrant {
    GrantContext context;
    std::vector<GlobPattern> window_patterns;
    std::vector<GlobPattern> webview_patterns;
    std::optional<std::uint64_t> scope_id;
    bool operator==(const OperationGrant&) const = default;
};

struct AllowedOperation {
    std::string key;
    std::vector<OperationGrant> grants;
    bool operator==(const AllowedOperation&) const = default;
};

// Where a calling page comes from.
struct Origin {
    enum class Kind { local, remote };
    Kind kind = Kind::local;
    std::string url;  // remote only
};

struct PermissionTable {
    ModuleCatalogs module_catalogs;
    // Looked up by the key as the page sent it, without a copy.
    std::map<std::string, AllowedOperation, std::less<>> allowed_operations;
    std::map<std::string, std::vector<OperationGrant>, std::less<>> denied_operations;
    std::map<std::uint64_t, ScopeRules> operation_scopes;
    std::map<std::string, ScopeRules> global_scopes;
    bool check_app_commands = false;
    // Scope caches, created empty with the table.
    std::map<std::uint64_t, std::optional<nlohmann::json>> operation_scope_cache;
    std::map<std::string, std::optional<nlohmann::json>> module_scope_cache;
    bool operator==(const PermissionTable&) const = default;
};

// The window labels to which every row of the program's table is granted,
// in their order within a grant.
inline constexpr std::string_view kGrantedWindowLabels[] = {"card", "stuffie", "vase"};

// The program's table: its 108 allowed operations, each granted to the local
// pages of the three widget windows, the "fs" global scope with empty allow
// and deny lists, nothing denied, no operation scopes and the program's own
// commands unchecked. Takes the module catalogs over unchanged. A window
// pattern that fails to compile throws FatalBuildError.
PermissionTable build_permission_table(ModuleCatalogs catalogs);

// The grants of the key's row that fit the caller, never empty; nullopt is
// a refusal.
using AdmittedGrants = std::vector<const OperationGrant*>;
std::optional<AdmittedGrants> admit_call(const PermissionTable& table, std::string_view key,
                                         std::string_view window_label,
                                         std::string_view webview_label, const Origin& origin);

}  // namespace manifest
