/*
 * Generates the fs named sets. Every base directory gets six sets, each pairing a composite
 * operation permission with one of that directory's scope definitions; deny-default is added last.
 */
#include "manifest/catalogs/catalogs.h"
#include "manifest/catalogs/fs_parts.h"

namespace manifest::fs_parts {

namespace {

// The six sets of each base directory: identifier suffix, the composite
// permission that gives the operations, and the scope form that gives paths.
struct DirectorySet {
    std::string_view suffix;
    std::string_view operations;
    std::string_view scope_suffix;
};

constexpr DirectorySet kDirectorySets[] = {
    {"-meta", "read-meta", "-index"},
    {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},
    {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},
    {"-write-recursive", "write-all", "-recursive"},
};

constexpr std::string_view kDenyDefault[] = {"deny-webview-data-linux",
                                             "deny-webview-data-windows"};

}  // namespace

void add_sets(ModulePermissions& catalog) {
    for (const auto& directory : base_directories()) {
        const std::string word(directory.word);
        for (const auto& set : kDirectorySets) {
            // For desktop and -read-recursive this gives allow-desktop-read-recursive with members
            // read-all and scope-desktop-recursive. The -meta sets use the -index scope, whose
            // only entry is the bare variable.
            std::string id = "allow-" + word + std::string(set.suffix);
            const std::string scope = "scope-" + word + std::string(set.scope_suffix);
            const std::string_view members[] = {set.operations, scope};
            catalog.groups[id] = make_set(id, members);
        }
    }
    // Groups the two deny-webview-data definitions, which carry no rules.
    catalog.groups["deny-default"] = make_set("deny-default", kDenyDefault);
}

}  // namespace manifest::fs_parts
