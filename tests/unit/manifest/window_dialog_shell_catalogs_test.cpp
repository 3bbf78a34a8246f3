/*
 * Checks the permission catalogs of the window, dialog and shell modules, looked up through the
 * shared catalog helpers. For the window catalog it counts allow- and deny- definitions per
 * operation and resolves the default set to the operations it grants. It also checks that
 * set_ignore_cursor_events has definitions but sits in no default set of any catalog. For dialog
 * and shell it checks that definitions come as allow/deny pairs built by pair_suffix, and that the
 * default set lists members in a fixed order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalog_lookup.h"

namespace manifest {
namespace {

using testing::catalogs;

// Every operation of the window module has exactly one allow definition naming it and one deny
// definition naming it. There are 76 such operations, one per allow- id.
TEST(WindowCatalog, EachOperationHasOneAdmittingAndOneRefusingDefinition) {
    const ModulePermissions& window = catalogs().at("core:window");
    std::map<std::string, int> allowed, denied;
    std::size_t allow_ids = 0, longest = 0;
    for (const auto& [id, d] : window.definitions) {
        allow_ids += id.starts_with("allow-");
        longest = std::max(longest, id.size());
        for (const auto& op : d.allow) ++allowed[op];
        for (const auto& op : d.deny) ++denied[op];
    }
    EXPECT_EQ(allow_ids, 76u);
    EXPECT_EQ(allowed.size(), 76u);
    EXPECT_EQ(denied.size(), 76u);
    for (const auto& [op, n] : allowed) {
        EXPECT_EQ(n, 1) << op;
        EXPECT_EQ(denied[op], 1) << op;
    }
    // The longest id is 35 characters, allow-set-visible-on-all-workspaces.
    EXPECT_EQ(longest, std::string("allow-set-visible-on-all-workspaces").size());
    for (const std::string op : {"set_ignore_cursor_events", "toggle_maximize",
                                 "internal_toggle_maximize", "close", "unminimize", "create"})
        EXPECT_TRUE(allowed.contains(op)) << op;
}

TEST(WindowCatalog, DefaultSetAdmitsNoChangingOperation) {
    const auto members = testing::members_of(catalogs().at("core:window"));
    // The member list is put into a set so that any repeated member counts once. There are 26
    // distinct members.
    EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), 26u);
    // granted_by resolves the default set into the operations it allows. The default set is
    // dereferenced with no check, so this catalog must have one.
    const auto granted = testing::granted_by(catalogs(), "core:window",
                                             *catalogs().at("core:window").default_set);
    EXPECT_EQ(granted.allowed.size(), 26u);
    // No operation that sets a property is granted. The list below adds the operations that show,
    // hide, move or close a window.
    for (const auto& op : granted.allowed) EXPECT_FALSE(op.starts_with("set_")) << op;
    for (const std::string op :
         {"center", "close", "create", "destroy", "hide", "maximize", "minimize",
          "request_user_attention", "show", "start_dragging", "start_resize_dragging",
          "toggle_maximize", "unmaximize", "unminimize"})
        EXPECT_FALSE(granted.allowed.contains(op)) << op;
    // internal_toggle_maximize is granted even though toggle_maximize is not.
    EXPECT_TRUE(granted.allowed.contains("internal_toggle_maximize"));
}

// This explains why admit_call refuses set_ignore_cursor_events: the definition exists, but no
// default set includes it.
TEST(ModuleCatalogs, IgnoreCursorEventsIsInNoSet) {
    EXPECT_TRUE(catalogs().at("core:window").definitions.contains("allow-set-ignore-cursor-events"));
    EXPECT_TRUE(catalogs().at("core:window").definitions.contains("deny-set-ignore-cursor-events"));
    for (const auto& [key, catalog] : catalogs()) {
        // Every catalog's default set is dereferenced, so every catalog in the helper must have
        // one.
        const auto granted = testing::granted_by(catalogs(), key, *catalog.default_set);
        EXPECT_FALSE(granted.allowed.contains("set_ignore_cursor_events")) << key;
        // This checks member names as well as granted operations, so a group naming the definition
        // is caught even before it is resolved.
        for (const auto& member : testing::members_of(catalog))
            EXPECT_EQ(member.find("ignore-cursor"), std::string::npos) << key;
    }
}

TEST(DialogAndShellCatalogs, FollowThePairRule) {
    struct Row {
        std::string key;
        std::vector<std::string> operations;
        std::vector<std::string> default_members;
    };
    // Default member order is kept as stored. In dialog, allow-save comes before allow-open.
    const Row rows[] = {
        {"dialog",
         {"ask", "confirm", "message", "open", "save"},
         {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}},
        {"shell", {"execute", "kill", "open", "spawn", "stdin_write"}, {"allow-open"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const ModulePermissions& c = catalogs().at(row.key);
        std::vector<std::string> ids;
        // The expected ids list every allow- id in operation order first, then every deny- id in
        // the same order.
        for (const auto& op : row.operations) ids.push_back("allow-" + pair_suffix(op));
        for (const auto& op : row.operations) ids.push_back("deny-" + pair_suffix(op));
        std::vector<std::string> stored;
        for (const auto& [id, d] : c.definitions) stored.push_back(id);
        EXPECT_EQ(stored, ids);
        EXPECT_EQ(testing::members_of(c), row.default_members);
        EXPECT_TRUE(c.groups.empty());
    }
    // pair_suffix turns the underscore in stdin_write into a hyphen, while the definition still
    // lists the operation name with its underscore.
    EXPECT_EQ(catalogs().at("shell").definitions.at("allow-stdin-write").allow,
              std::vector<std::string>{"stdin_write"});
}

}  // namespace
}  // namespace manifest
