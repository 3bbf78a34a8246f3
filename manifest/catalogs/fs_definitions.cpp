/*
 * Generates the fs module's permission definitions in one flat list. The pair rule gives each
 * operation an allow-/deny- definition, and the admitting lists then replace or add allow lists.
 * Three definitions with no rules are appended, and every base directory gets three scope
 * definitions built from its variables. Everything is sorted by identifier before insertion into
 * the catalog.
 */
#include <algorithm>

#include "manifest/catalogs/catalogs.h"
#include "manifest/catalogs/fs_parts.h"

namespace manifest::fs_parts {

namespace {

// Each operation yields allow-<op> and deny-<op> through the pair rule, with underscores turned
// into hyphens; for example, read_text_file gives allow-read-text-file.
constexpr std::string_view kOperations[] = {
    "copy_file", "create",   "exists",  "fstat",          "ftruncate",
    "lstat",     "mkdir",    "open",    "read",           "read_dir",
    "read_file", "read_text_file",      "read_text_file_lines",
    "read_text_file_lines_next",        "remove",         "rename",
    "seek",      "size",     "stat",    "truncate",       "unwatch",
    "watch",     "write",    "write_file", "write_text_file",
};

// An identifier and the allow list it is given, replacing any list the pair rule produced.
struct Composite {
    std::string_view identifier;
    std::vector<std::string_view> allow;
};

// Admitting definitions whose allow lists differ from the pair rule, and the
// composite permissions; allow lists in their stored order.
const std::vector<Composite>& admitting_lists() {
    static const std::vector<Composite> lists = {
        {"allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}},
        {"allow-write-file", {"write_file", "open", "write"}},
        {"create-app-specific-dirs", {"mkdir", "scope-app-index"}},
        {"read-all",
         {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
          "unwatch"}},
        {"read-app-specific-dirs-recursive",
         {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "exists", "scope-app-recursive"}},
        {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}},
        {"read-files",
         {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}},
        {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}},
        {"write-all",
         {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
          "write_file", "write_text_file"}},
        {"write-files",
         {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
          "write_file", "write_text_file"}},
    };
    return lists;
}

// Definitions that carry only an identifier, with no allow list and no scope entries.
constexpr std::string_view kEmpty[] = {"scope", "deny-webview-data-linux",
                                       "deny-webview-data-windows"};

// The three scope forms: identifier suffix and the path suffixes that follow
// each directory variable, in order.
struct ScopeForm {
    std::string_view suffix;
    std::vector<std::string_view> path_suffixes;
};

const std::vector<ScopeForm>& scope_forms() {
    static const std::vector<ScopeForm> forms = {
        {"", {"", "/*"}},
        {"-index", {""}},
        {"-recursive", {"", "/**"}},
    };
    return forms;
}

PermissionDefinition named(std::string identifier) {
    PermissionDefinition definition;
    definition.identifier = std::move(identifier);
    return definition;
}

nlohmann::json path_entry(std::string pattern) {
    nlohmann::json entry = nlohmann::json::object();
    entry["path"] = std::move(pattern);
    return entry;
}

}  // namespace

void add_definitions(ModulePermissions& catalog) {
    std::vector<PermissionDefinition> made;

    // The pair rule writes into a scratch catalog, and its definitions are moved into the flat
    // list so the admitting lists can edit them.
    ModulePermissions pairs;
    add_operation_pairs(pairs, kOperations);
    for (auto& [id, definition] : pairs.definitions) made.push_back(std::move(definition));
    for (const auto& [identifier, allow] : admitting_lists()) {
        const std::string_view wanted = identifier;
        // This is a linear search by identifier. allow-write-file already exists from the pair
        // rule with allow [write_file] and is rewritten to [write_file, open, write]. read-all is
        // not found, so it is appended.
        auto listed = std::find_if(made.begin(), made.end(),
                                   [wanted](const auto& d) { return d.identifier == wanted; });
        if (listed == made.end()) listed = made.insert(made.end(), named(std::string(identifier)));
        listed->allow.assign(allow.begin(), allow.end());
    }
    // These are appended without a lookup because none of them is allow- or deny- followed by an
    // operation.
    for (const auto identifier : kEmpty) made.push_back(named(std::string(identifier)));

    for (const auto& directory : base_directories()) {
        for (const auto& form : scope_forms()) {
            PermissionDefinition scope =
                named("scope-" + std::string(directory.word) + std::string(form.suffix));
            std::vector<nlohmann::json> entries;
            for (const auto& variable : directory.variables)
                for (const auto path_suffix : form.path_suffixes)
                    entries.push_back(path_entry(variable + std::string(path_suffix)));
            scope.scope_rules.allow = std::move(entries);
            made.push_back(std::move(scope));
        }
    }

    // Sorting with std::string's byte-wise comparison makes the insertion below run in byte order
    // of identifiers.
    std::sort(made.begin(), made.end(),
              [](const auto& a, const auto& b) { return a.identifier < b.identifier; });
    for (auto& definition : made) {
        // The identifier is copied out before the definition is moved into the catalog, so the key
        // never reads a moved-from string.
        auto id = definition.identifier;
        catalog.definitions[std::move(id)] = std::move(definition);
    }
}

}  // namespace manifest::fs_parts
