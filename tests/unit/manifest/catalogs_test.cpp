/*
 * Checks the built permission catalogs against fixed expectations: the thirteen keys in byte
 * order, per-key counts of definitions, sets and default-set members, and the allow/deny pairing
 * outside fs. It also checks that equal identifiers in different modules are separate definitions,
 * that every set member resolves, and that no default set refuses anything. Finally, what each
 * default set admits must match granted_operations_by_module. Lookups go through the
 * catalog_lookup helpers, which follow members written "<module key>:<identifier>" into other
 * catalogs.
 */
#include <gtest/gtest.h>

#include "catalog_lookup.h"
#include "expected_rows.h"

namespace manifest {
namespace {

using testing::catalogs;

TEST(ModuleCatalogs, ThirteenKeysInByteOrder) {
    // Byte order puts "core" before "core:app" because it is a prefix, and every "core:..." key
    // before "dialog".
    EXPECT_EQ(testing::keys_of(catalogs()),
              (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                        "core:path", "core:resources", "core:tray", "core:webview",
                                        "core:window", "dialog", "fs", "shell"}));
}

TEST(ModuleCatalogs, CountsAndDefaultSets) {
    struct Row {
        std::string key;
        std::size_t definitions, groups, default_size;
        std::string first, last;
    };
    // Each row gives definitions, named sets, default-set size and the first and last default
    // member; only fs has named sets, and "core" holds nothing but a default set of nine
    // references to other modules.
    const Row rows[] = {
        {"core", 0, 0, 9, "core:path:default", "core:tray:default"},
        {"core:app", 28, 0, 7, "allow-version", "allow-remove-listener"},
        {"core:event", 8, 0, 4, "allow-listen", "allow-emit-to"},
        {"core:image", 10, 0, 5, "allow-new", "allow-size"},
        {"core:menu", 44, 0, 22, "allow-new", "allow-set-icon"},
        {"core:path", 16, 0, 8, "allow-resolve-directory", "allow-is-absolute"},
        {"core:resources", 2, 0, 1, "allow-close", "allow-close"},
        {"core:tray", 22, 0, 11, "allow-new", "allow-set-show-menu-on-left-click"},
        {"core:webview", 36, 0, 4, "allow-get-all-webviews", "allow-internal-toggle-devtools"},
        {"core:window", 152, 0, 26, "allow-get-all-windows", "allow-internal-toggle-maximize"},
        {"dialog", 10, 0, 5, "allow-ask", "allow-open"},
        {"fs", 136, 151, 3, "create-app-specific-dirs", "deny-default"},
        {"shell", 10, 0, 1, "allow-open", "allow-open"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const ModulePermissions& c = catalogs().at(row.key);
        EXPECT_EQ(c.definitions.size(), row.definitions);
        EXPECT_EQ(c.groups.size(), row.groups);
        ASSERT_TRUE(c.default_set.has_value());
        EXPECT_EQ(c.default_set->identifier, "default");
        EXPECT_EQ(c.default_set->description, "");
        ASSERT_EQ(c.default_set->members.size(), row.default_size);
        EXPECT_EQ(c.default_set->members.front(), row.first);
        EXPECT_EQ(c.default_set->members.back(), row.last);
        // No definition or set is named "default", so resolve_member's special case for that name
        // never hides one.
        EXPECT_FALSE(c.definitions.contains("default"));
        EXPECT_FALSE(c.groups.contains("default"));
    }
}

TEST(ModuleCatalogs, CoreDefaultSetNamesTheOtherCoreDefaultSets) {
    EXPECT_EQ(testing::members_of(catalogs().at("core")),
              (std::vector<std::string>{"core:path:default", "core:event:default",
                                        "core:window:default", "core:webview:default",
                                        "core:app:default", "core:image:default",
                                        "core:resources:default", "core:menu:default",
                                        "core:tray:default"}));
    // Index 2 of the core:app default set; its twin deny-runtime-version is checked at the end of
    // the next test but one.
    EXPECT_EQ(testing::members_of(catalogs().at("core:app"))[2], "allow-runtime-version");
    EXPECT_EQ(testing::members_of(catalogs().at("dialog")),
              (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message", "allow-save",
                                        "allow-open"}));
}

// Outside "fs" every definition is one of a pair: "allow-"/"deny-" + the
// operation with "-" for "_", naming that operation alone, with its twin.
TEST(ModuleCatalogs, PairRuleCatalogsHoldOnlyPairs) {
    for (const auto& [key, catalog] : catalogs()) {
        if (key == "fs") continue;
        for (const auto& [id, d] : catalog.definitions) {
            SCOPED_TRACE(key + " " + id);
            EXPECT_EQ(d.identifier, id);
            EXPECT_FALSE(d.scope_rules.allow.has_value());
            EXPECT_FALSE(d.scope_rules.deny.has_value());
            EXPECT_EQ(id.find('_'), std::string::npos);
            // Worked case: "allow-set-icon" must list exactly one operation, "set_icon"; substr(6)
            // drops "allow-" to give "set-icon", and "deny-set-icon" must exist as its twin;
            // "deny-" is five characters, hence substr(5).
            const bool admitting = id.starts_with("allow-");
            ASSERT_TRUE(admitting || id.starts_with("deny-"));
            const auto& named = admitting ? d.allow : d.deny;
            ASSERT_EQ(named.size(), 1u);
            EXPECT_TRUE((admitting ? d.deny : d.allow).empty());
            EXPECT_EQ(named[0].find('-'), std::string::npos);
            EXPECT_EQ(pair_suffix(named[0]), id.substr(admitting ? 6 : 5));
            const std::string twin = (admitting ? "deny-" : "allow-") + id.substr(admitting ? 6 : 5);
            EXPECT_TRUE(catalog.definitions.contains(twin));
        }
    }
}

TEST(ModuleCatalogs, SamePermissionNamesAreSeparatePermissions) {
    struct Row {
        std::string identifier, operation;
        std::vector<std::string> keys;
    };
    const Row rows[] = {
        {"allow-new", "new", {"core:image", "core:menu", "core:tray"}},
        {"allow-set-icon", "set_icon", {"core:menu", "core:tray", "core:window"}},
        {"allow-open", "open", {"dialog", "fs", "shell"}},
    };
    for (const auto& row : rows) {
        // Collecting addresses proves that each module holds its own definition: three keys must
        // give three distinct pointers.
        std::set<const PermissionDefinition*> distinct;
        for (const auto& key : row.keys) {
            const auto& definitions = catalogs().at(key).definitions;
            ASSERT_TRUE(definitions.contains(row.identifier)) << key << " " << row.identifier;
            const auto& d = definitions.at(row.identifier);
            EXPECT_EQ(d.allow.front(), row.operation) << key;
            distinct.insert(&d);
        }
        EXPECT_EQ(distinct.size(), row.keys.size());
    }
    EXPECT_TRUE(catalogs().at("core:app").definitions.contains("deny-runtime-version"));
}

TEST(ModuleCatalogs, EverySetMemberIsFoundWhereItPoints) {
    for (const auto& [key, catalog] : catalogs()) {
        // Dereferencing default_set relies on every catalog having one, which CountsAndDefaultSets
        // checks.
        std::vector<const PermissionGroup*> sets{&*catalog.default_set};
        for (const auto& [id, group] : catalog.groups) sets.push_back(&group);
        for (const auto* set : sets)
            for (const auto& member : set->members)
                EXPECT_TRUE(testing::resolve_member(catalogs(), key, member).found())
                    << key << " set " << set->identifier << " member " << member;
    }
}

TEST(ModuleCatalogs, NoDefaultSetRefusesAnything) {
    for (const auto& [key, catalog] : catalogs())
        EXPECT_TRUE(testing::granted_by(catalogs(), key, *catalog.default_set).denied.empty()) << key;
}

// The table's rows of a module are what its default set admits: 62 rows for
// the eight core modules, 6 for dialog and shell, all 9 of fs; the window
// module's rows are its default set and five operations more.
TEST(ModuleCatalogs, DefaultSetsAgreeWithThePermissionTable) {
    const auto& rows = testing::granted_operations_by_module();
    auto admitted = [&](const std::string& key) {
        return testing::granted_by(catalogs(), key, *catalogs().at(key).default_set).allowed;
    };
    auto table_rows = [&](const std::string& module) {
        return std::set<std::string>(rows.at(module).begin(), rows.at(module).end());
    };

    // Worked sum of the core rows: app 7, event 4, image 5, menu 22, path 8, resources 1, tray 11
    // and webview 4 make 62.
    std::size_t core_rows = 0;
    for (const std::string module :
         {"app", "event", "image", "menu", "path", "resources", "tray", "webview"}) {
        EXPECT_EQ(admitted("core:" + module), table_rows(module)) << module;
        core_rows += table_rows(module).size();
    }
    EXPECT_EQ(core_rows, 62u);
    EXPECT_EQ(admitted("dialog"), table_rows("dialog"));
    EXPECT_EQ(admitted("shell"), table_rows("shell"));
    EXPECT_EQ(table_rows("dialog").size() + table_rows("shell").size(), 6u);
    // The fs default set admits mkdir and scope-app-index through create-app-specific-dirs, and
    // seven entries through read-app-specific-dirs-recursive, nine in all, matching the fs rows
    // with their two scope names.
    EXPECT_EQ(admitted("fs"), table_rows("fs"));

    // The window table has 31 rows: what its default set admits plus these five operations.
    auto window = admitted("core:window");
    window.insert({"close", "hide", "set_focus", "show", "start_dragging"});
    EXPECT_EQ(window, table_rows("window"));
}

}  // namespace
}  // namespace manifest
