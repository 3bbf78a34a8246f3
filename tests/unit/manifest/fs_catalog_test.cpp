/*
 * Checks the fs permission catalog in detail. It counts definitions of each kind and checks the
 * exact operation lists of those that go beyond or outside the allow/deny pair rule. It also
 * checks the ordered path lists of scope definitions and the 151 named sets, each of which pairs
 * one operation definition with one scope definition. paths_of reads a scope definition's allow
 * rules, checks that each entry is an object holding only a string "path", and returns those paths
 * in order.
 */
#include <gtest/gtest.h>

#include "catalog_lookup.h"

namespace manifest {
namespace {

const ModulePermissions& fs() { return testing::catalogs().at("fs"); }

std::vector<std::string> paths_of(const std::string& id) {
    std::vector<std::string> paths;
    const auto& allow = fs().definitions.at(id).scope_rules.allow;
    // A definition without scope rules gives an empty list rather than a failure.
    if (!allow) return paths;
    for (const auto& entry : *allow) {
        EXPECT_TRUE(entry.is_object() && entry.size() == 1 && entry.contains("path") &&
                    entry["path"].is_string())
            << id << ": " << entry.dump();
        // The fallback "" keeps the walk going for a malformed entry, which the expectation above
        // has already reported.
        paths.push_back(entry.value("path", ""));
    }
    return paths;
}

TEST(FsCatalog, DefinitionsByKind) {
    // Each definition is counted once by prefix and again if it is a scope or empty: 25 allow-, 27
    // deny-, 75 scope-, the plain "scope" and eight others such as read-all make 136; the three
    // empty ones are "scope" and the two deny-webview-data definitions.
    std::size_t admitting = 0, refusing = 0, scopes = 0, entries = 0, empty = 0;
    std::map<std::string, int> denied;
    for (const auto& [id, d] : fs().definitions) {
        SCOPED_TRACE(id);
        EXPECT_EQ(d.identifier, id);
        EXPECT_FALSE(d.scope_rules.deny.has_value());
        admitting += id.starts_with("allow-");
        refusing += id.starts_with("deny-");
        for (const auto& op : d.deny) ++denied[op];
        if (d.scope_rules.allow) {
            EXPECT_TRUE(id.starts_with("scope-"));
            EXPECT_TRUE(d.allow.empty() && d.deny.empty());
            ++scopes;
            for (const auto& path : paths_of(id)) {
                EXPECT_TRUE(path.starts_with("$")) << path;
                ++entries;
            }
        } else if (d.allow.empty() && d.deny.empty()) {
            ++empty;
        }
    }
    EXPECT_EQ(admitting, 25u);
    EXPECT_EQ(refusing, 27u);  // 25 of the pair rule and the two webview-data ones
    EXPECT_EQ(scopes, 75u);
    EXPECT_EQ(entries, 145u);
    EXPECT_EQ(empty, 3u);
    // 25 operations, each denied exactly once, means the 25 pair-rule deny- definitions name
    // distinct operations and the two webview-data ones name none.
    EXPECT_EQ(denied.size(), 25u);
    for (const auto& [op, n] : denied) EXPECT_EQ(n, 1) << op;
}

TEST(FsCatalog, AdmittingListsThatDifferFromThePairRule) {
    // Exact allow lists, mixing longer ones such as allow-write-file, which adds open and write,
    // with single ones such as allow-copy-file; none of these has scope rules.
    const std::map<std::string, std::vector<std::string>> lists = {
        {"allow-write-file", {"write_file", "open", "write"}},
        {"allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}},
        {"allow-read-text-file-lines-next", {"read_text_file_lines_next"}},
        {"allow-copy-file", {"copy_file"}},
        {"read-all",
         {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
          "unwatch"}},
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
        {"create-app-specific-dirs", {"mkdir", "scope-app-index"}},
        {"read-app-specific-dirs-recursive",
         {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "exists", "scope-app-recursive"}},
        {"scope", {}},
        {"deny-webview-data-linux", {}},
        {"deny-webview-data-windows", {}},
    };
    for (const auto& [id, allow] : lists) {
        ASSERT_TRUE(fs().definitions.contains(id)) << id;
        EXPECT_EQ(fs().definitions.at(id).allow, allow) << id;
        EXPECT_FALSE(fs().definitions.at(id).scope_rules.allow.has_value()) << id;
    }
    // A deny list stays a single operation even where the matching allow list is longer.
    EXPECT_EQ(fs().definitions.at("deny-write-file").deny, std::vector<std::string>{"write_file"});
    EXPECT_EQ(fs().definitions.at("deny-read-text-file-lines").deny,
              std::vector<std::string>{"read_text_file_lines"});
}

TEST(FsCatalog, ScopePermissionsListTheirPathsInOrder) {
    const std::map<std::string, std::vector<std::string>> scopes = {
        {"scope-app",
         {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA",
          "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
        {"scope-app-index", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
        {"scope-app-recursive",
         {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
          "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
        {"scope-appdata", {"$APPDATA", "$APPDATA/*"}},
        {"scope-temp-index", {"$TEMP"}},
        {"scope-exe-recursive", {"$EXE", "$EXE/**"}},
        {"scope-applocaldata-index", {"$APPLOCALDATA"}},
        {"scope-video", {"$VIDEO", "$VIDEO/*"}},
    };
    for (const auto& [id, paths] : scopes) {
        ASSERT_TRUE(fs().definitions.contains(id)) << id;
        EXPECT_EQ(paths_of(id), paths) << id;
    }
}

TEST(FsSets, WalkInByteOrderFromAppMetaToDenyDefault) {
    const auto& groups = fs().groups;
    ASSERT_EQ(groups.size(), 151u);
    // Iteration follows the byte order of identifiers, from allow-app-meta first to deny-default
    // last.
    EXPECT_EQ(groups.begin()->first, "allow-app-meta");
    EXPECT_EQ(groups.rbegin()->first, "deny-default");
    // '-' sorts before letters, so "allow-app-write-recursive" precedes "allow-appcache-meta" and
    // "allow-temp-write-recursive" precedes "allow-template-meta"; deny-default directly follows
    // the last allow- set.
    const std::pair<std::string, std::string> neighbours[] = {
        {"allow-app-write-recursive", "allow-appcache-meta"},
        {"allow-temp-write-recursive", "allow-template-meta"},
        {"allow-data-write-recursive", "allow-desktop-meta"},
        {"allow-log-write-recursive", "allow-picture-meta"},
        {"allow-video-write-recursive", "deny-default"},
    };
    for (const auto& [before, after] : neighbours) {
        auto it = groups.find(before);
        ASSERT_NE(it, groups.end()) << before;
        // The pre-increment moves to the next set in order, and the assertion stops the test
        // before end() could be dereferenced.
        ASSERT_NE(++it, groups.end()) << before;
        EXPECT_EQ(it->first, after) << before;
    }
}

TEST(FsSets, MembersNameADefinitionAndItsScope) {
    const std::map<std::string, std::vector<std::string>> sets = {
        {"allow-desktop-meta", {"read-meta", "scope-desktop-index"}},
        {"allow-desktop-meta-recursive", {"read-meta", "scope-desktop-recursive"}},
        {"allow-desktop-read", {"read-all", "scope-desktop"}},
        {"allow-desktop-read-recursive", {"read-all", "scope-desktop-recursive"}},
        {"allow-desktop-write", {"write-all", "scope-desktop"}},
        {"allow-desktop-write-recursive", {"write-all", "scope-desktop-recursive"}},
        {"allow-app-read", {"read-all", "scope-app"}},
        {"allow-appdata-read", {"read-all", "scope-appdata"}},
        {"allow-applog-meta", {"read-meta", "scope-applog-index"}},
        {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
    };
    for (const auto& [id, members] : sets) EXPECT_EQ(fs().groups.at(id).members, members) << id;

    std::set<std::string> referenced;
    for (const auto& [id, group] : fs().groups) {
        EXPECT_EQ(group.identifier, id);
        EXPECT_EQ(group.description, "") << id;
        // Every set has exactly two members, both fs definitions, so fs sets never nest or reach
        // other modules; their 302 member slots name 80 distinct definitions.
        ASSERT_EQ(group.members.size(), 2u) << id;
        for (const auto& member : group.members) {
            EXPECT_TRUE(fs().definitions.contains(member)) << id << " " << member;
            referenced.insert(member);
        }
    }
    EXPECT_EQ(referenced.size(), 80u);
}

TEST(FsSets, DefaultSetAndDenyDefaultAdmitAndRefuseNothingExtra) {
    // The fs default set is two operation definitions plus the deny-default set, whose two
    // definitions carry empty lists, so walking deny-default grants and refuses nothing.
    EXPECT_EQ(testing::members_of(fs()),
              (std::vector<std::string>{"create-app-specific-dirs",
                                        "read-app-specific-dirs-recursive", "deny-default"}));
    EXPECT_TRUE(fs().groups.contains("deny-default"));
    const auto refusals = testing::granted_by(testing::catalogs(), "fs", fs().groups.at("deny-default"));
    EXPECT_TRUE(refusals.allowed.empty());
    EXPECT_TRUE(refusals.denied.empty());
}

}  // namespace
}  // namespace manifest
