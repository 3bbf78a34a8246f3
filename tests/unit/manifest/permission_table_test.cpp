/*
 * Checks the permission table built with no catalogs and the admit_call check that runs over it.
 * One table is built on first use and most tests only read it. The test that adds a remote grant
 * and a denied row builds its own copy, so the shared table stays as the other tests expect it.
 * The table tests pin the row count of each module, the single local grant on every row, and the
 * empty scopes and caches. The admit_call tests then go from chosen calls, to every other window
 * label, to a million random calls checked against the granted key list.
 */
#include <gtest/gtest.h>

#include <random>

#include "expected_rows.h"
#include "manifest/permission_table.h"

namespace manifest {
namespace {

// Catalogs play no part in admitting calls; the table is built without them.
const PermissionTable& table() {
    // A function-local static is built once, on the first call, and every test in this file then
    // reads that same object through a const reference.
    static const PermissionTable t = build_permission_table({});
    return t;
}

// Both origins live for the whole run because each Case and each random draw keeps only a
// reference to one of them.
const Origin kLocal{Origin::Kind::local, ""};
const Origin kRemote{Origin::Kind::remote, "https://example.com/index.html"};

TEST(PermissionTable, HoldsTheGrantedRowsByModule) {
    // The twelve counts add up to 108: 7+5+4+9+5+22+8+1+1+11+4+31. That is the total checked at
    // the end of this test.
    const std::map<std::string, std::size_t> expected_counts = {
        {"app", 7},   {"dialog", 5},    {"event", 4}, {"fs", 9},    {"image", 5},    {"menu", 22},
        {"path", 8},  {"resources", 1}, {"shell", 1}, {"tray", 11}, {"webview", 4}, {"window", 31},
    };
    std::map<std::string, std::size_t> counts;
    // Counts are taken from the keys of the table rather than from the expected list, so a row
    // filed under the wrong module changes these counts.
    for (const auto& [key, row] : table().allowed_operations) {
        ASSERT_TRUE(key.starts_with("plugin:")) << key;
        const auto bar = key.find('|');
        ASSERT_NE(bar, std::string::npos) << key;
        // The text after "plugin:" (7 characters) and before the bar names the module. For
        // "plugin:event|listen" the bar is at 12, so substr(7, 5) gives "event".
        ++counts[key.substr(7, bar - 7)];
    }
    EXPECT_EQ(counts, expected_counts);
    // Checks that the expected_rows helper agrees with these counts. at() throws if the helper
    // names a module missing from the map.
    for (const auto& [module, operations] : testing::granted_operations_by_module())
        EXPECT_EQ(operations.size(), expected_counts.at(module)) << module;

    std::set<std::string> keys;
    for (const auto& [key, row] : table().allowed_operations) keys.insert(key);
    EXPECT_EQ(keys, testing::granted_keys());
    EXPECT_EQ(table().allowed_operations.size(), 108u);
}

// Each row must hold exactly one grant. That grant is local, lists the window patterns in the
// order card, stuffie, vase, has no web-view patterns and has no scope id.
TEST(PermissionTable, EveryRowGrantsTheThreeWidgetWindowsLocally) {
    for (const auto& [key, row] : table().allowed_operations) {
        // A row repeats its own map key, so code holding only a row can still name the operation.
        EXPECT_EQ(row.key, key);
        ASSERT_EQ(row.grants.size(), 1u) << key;
        const OperationGrant& grant = row.grants[0];
        EXPECT_EQ(grant.context.kind, GrantContext::Kind::local) << key;
        std::vector<std::string> patterns;
        for (const auto& pattern : grant.window_patterns) patterns.push_back(pattern.text());
        EXPECT_EQ(patterns, (std::vector<std::string>{"card", "stuffie", "vase"})) << key;
        EXPECT_TRUE(grant.webview_patterns.empty()) << key;
        EXPECT_FALSE(grant.scope_id.has_value()) << key;
    }
}

// Of the global scopes only the fs entry exists. Its allow and deny lists are present but empty.
// Both scope caches start empty.
TEST(PermissionTable, ScopesAndSwitches) {
    const PermissionTable& t = table();
    EXPECT_TRUE(t.denied_operations.empty());
    EXPECT_TRUE(t.operation_scopes.empty());
    ASSERT_EQ(t.global_scopes.size(), 1u);
    const ScopeRules& fs = t.global_scopes.at("fs");
    ASSERT_TRUE(fs.allow.has_value());
    ASSERT_TRUE(fs.deny.has_value());
    EXPECT_TRUE(fs.allow->empty());
    EXPECT_TRUE(fs.deny->empty());
    EXPECT_FALSE(t.check_app_commands);
    EXPECT_TRUE(t.operation_scope_cache.empty());
    EXPECT_TRUE(t.module_scope_cache.empty());
}

// Each case names the key, the window label (also passed as the web-view label), the origin and
// whether the call is let through.
TEST(AdmitCall, AnswersTheCallsThatMatter) {
    struct Case {
        std::string_view key, window;
        const Origin& origin;
        bool admitted;
    };
    // These cases show that key matching is exact: case, a trailing space and an extra "core:"
    // segment each cause a refusal. set_ignore_cursor_events and minimize are refused because no
    // granted row holds them. The fs scope row is a granted key like any other.
    const Case cases[] = {
        {"plugin:event|listen", "vase", kLocal, true},
        {"plugin:event|listen", "stuffie", kLocal, true},
        {"plugin:event|listen", "card", kLocal, true},
        {"plugin:window|set_ignore_cursor_events", "vase", kLocal, false},
        {"plugin:window|set_ignore_cursor_events", "card", kLocal, false},
        {"plugin:window|minimize", "vase", kLocal, false},
        {"plugin:event|Listen", "vase", kLocal, false},
        {"plugin:Event|listen", "vase", kLocal, false},
        {"PLUGIN:event|listen", "vase", kLocal, false},
        {"plugin:event|listen ", "vase", kLocal, false},
        {"plugin:core:event|listen", "vase", kLocal, false},
        {"get_assets_path", "vase", kLocal, false},
        {"plugin:event|listen", "vase", kRemote, false},
        {"plugin:fs|read_file", "card", kLocal, true},
        {"plugin:fs|scope-app-index", "stuffie", kLocal, true},
        {"plugin:fs|write_file", "card", kLocal, false},
    };
    for (const auto& c : cases) {
        // The window label is also passed as the web-view label. The web-view label is free to
        // differ, as the next two tests show.
        const auto admitted = admit_call(table(), c.key, c.window, c.window, c.origin);
        EXPECT_EQ(admitted.has_value(), c.admitted) << c.key << " from " << c.window;
        if (admitted) {
            ASSERT_EQ(admitted->size(), 1u);
            // admit_call returns pointers to the grants that match, so the pointer must equal the
            // address of grant 0 in the shared table. Those pointers stay valid only as long as
            // that table does.
            EXPECT_EQ(admitted->front(), &table().allowed_operations.at(std::string(c.key)).grants[0]);
        }
    }
}

// Labels that differ from a widget window by case, by a space, by a missing or extra letter, or by
// being empty are refused for every row.
TEST(AdmitCall, OtherWindowLabelsAreRefusedEverything) {
    for (const std::string_view label : {"Vase", "main", "", "CARD", "vase ", "vas", "stuffies"}) {
        for (const auto& [key, row] : table().allowed_operations) {
            ASSERT_FALSE(admit_call(table(), key, label, label, kLocal)) << key << " from " << label;
            // A web-view label does not stand in for the window's.
            ASSERT_FALSE(admit_call(table(), key, label, "vase", kLocal)) << key << " from " << label;
        }
    }
}

// Works on a private copy, because it adds a remote grant and a denied row.
TEST(AdmitCall, DeniedRowsAndRemoteGrantsFollowTheirRules) {
    PermissionTable t = build_permission_table({});
    const std::string key = "plugin:event|emit";
    OperationGrant remote;
    // This grant has no window patterns, only a web-view pattern. It is matched through the
    // web-view label "side-panel" even though the window label is "main".
    remote.context = {GrantContext::Kind::remote, "https://example.com/*"};
    remote.webview_patterns.push_back(std::get<GlobPattern>(GlobPattern::compile("side-*")));
    t.allowed_operations.at(key).grants.push_back(remote);

    const Origin example{Origin::Kind::remote, "https://example.com/page"};
    const Origin elsewhere{Origin::Kind::remote, "https://elsewhere.org/page"};
    auto admitted = admit_call(t, key, "main", "side-panel", example);
    ASSERT_TRUE(admitted);
    // The match comes from the added grant at index 1, not from the local grant at index 0.
    EXPECT_EQ(admitted->front(), &t.allowed_operations.at(key).grants[1]);
    EXPECT_FALSE(admit_call(t, key, "main", "side-panel", elsewhere));
    EXPECT_FALSE(admit_call(t, key, "main", "side-panel", kLocal));
    // A widget window with a remote origin still fails. The local grant needs a local origin, and
    // the remote grant needs a web-view label matching side-*.
    EXPECT_FALSE(admit_call(t, key, "vase", "vase", example));

    // A denied entry for the key blocks even the local grant that admitted this exact call before,
    // even though the entry's value is empty.
    t.denied_operations[key] = {};
    EXPECT_FALSE(admit_call(t, key, "vase", "vase", kLocal));
}

// Random keys, labels and origins: a call is admitted exactly when its key is
// a granted row, its window is one of the three and its page is local.
TEST(AdmitCall, RandomCallsAreAdmittedOnlyAsTheTableSays) {
    const std::set<std::string> granted = testing::granted_keys();
    const std::vector<std::string> rows(granted.begin(), granted.end());
    const std::vector<std::string> labels = {"vase", "stuffie", "card", "Vase", "main", "",
                                             "card ", "vas", "stuffie2", "*", "car?"};
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz_-|:ABCZ ";
    // A fixed seed makes every run draw the same million calls, so a failure can be reproduced.
    std::mt19937_64 random(20240611);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    std::size_t admitted_count = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        std::string key = rows[pick(rows.size())];
        // The six kinds of change are: keep the key, replace one character, cut it short (possibly
        // to nothing), append one character, drop one character, or make random text after
        // "plugin:". A change can still land on a granted key, which the expected value allows
        // for.
        switch (pick(6)) {
            case 0: break;  // a granted key as it stands
            case 1: key[pick(key.size())] = alphabet[pick(alphabet.size())]; break;
            case 2: key.resize(pick(key.size())); break;
            case 3: key.push_back(alphabet[pick(alphabet.size())]); break;
            case 4: key.erase(pick(key.size()), 1); break;
            default:
                key = "plugin:";
                for (std::size_t n = pick(20); n > 0; --n) key.push_back(alphabet[pick(alphabet.size())]);
        }
        // Half the calls come from one of the three widget windows.
        std::string window = labels[pick(2) == 0 ? pick(3) : pick(labels.size())];
        // XOR with 0x20 flips the case of an ASCII letter, for example "vase" becomes "vAse".
        // Flipping the first letter of "Vase" gives "vase", so a refused label can become
        // admitted.
        if (pick(8) == 0 && !window.empty()) window[pick(window.size())] ^= 0x20;
        // The web-view label is drawn with no link to the expected answer, because no grant in
        // this table has web-view patterns.
        const std::string& webview = labels[pick(labels.size())];
        // About one call in four comes from the remote origin.
        const Origin& origin = pick(4) == 0 ? kRemote : kLocal;

        const bool expected = granted.contains(key) &&
                              (window == "vase" || window == "stuffie" || window == "card") &&
                              origin.kind == Origin::Kind::local;
        const bool admitted = admit_call(table(), key, window, webview, origin).has_value();
        // FAIL() is fatal and returns from the test body, so the first mismatch ends the loop and
        // reports only that call.
        if (admitted != expected) {
            FAIL() << "key \"" << key << "\" window \"" << window << "\" remote "
                   << (origin.kind == Origin::Kind::remote) << ": admitted " << admitted;
        }
        admitted_count += admitted;
    }
    // The draw must reach both answers often enough to mean something.
    EXPECT_GT(admitted_count, 20'000u);
    EXPECT_LT(admitted_count, 500'000u);
}

}  // namespace
}  // namespace manifest
