/*
 * Checks the built-in manifest settings and package details against fixed values, field by field.
 * The values are turned into text and held in one table, so each mismatch names its field, and
 * unset optional fields show up as a marker. After that come direct checks of the switches, the
 * security settings, the development address, the bundle icons and the exact content security
 * policy string. The policy string here is the same one the page server tests use as their base
 * policy.
 */
#include <gtest/gtest.h>

#include "manifest/settings.h"

namespace manifest {
namespace {

// Lets set and unset optional fields sit in one table of strings. An unset field compares equal to
// "<unset>".
std::string text_or(const std::optional<std::string>& value, std::string_view none = "<unset>") {
    return value ? *value : std::string(none);
}

TEST(ManifestSettings, HoldTheBuiltInValues) {
    const ManifestSettings s = build_manifest_settings();
    const PackageDetails p = build_package_details();
    // The tray is dereferenced below, so its absence must stop the test here.
    ASSERT_TRUE(s.app.tray.has_value());
    const TrayEntry& tray = *s.app.tray;

    struct Row {
        std::string_view field;
        std::string actual;
        std::string_view expected;
    };
    // The main binary name, the schema and the tray title are expected to be unset.
    const Row rows[] = {
        {"product_name", text_or(s.product_name), "Florivex"},
        {"version", text_or(s.version), "1.0.0"},
        {"identifier", s.identifier, "com.quorvanestudio.florivex"},
        {"main_binary_name", text_or(s.main_binary_name), "<unset>"},
        {"schema", text_or(s.schema), "<unset>"},
        {"tray.id", text_or(tray.id), "main-tray"},
        {"tray.icon_path", tray.icon_path, "icons/icon.ico"},
        {"tray.title", text_or(tray.title), "<unset>"},
        {"tray.tooltip", text_or(tray.tooltip), "Florivex"},
        {"build.page_directory",
         s.build.page_directory ? s.build.page_directory->directory : "<unset>", "../src"},
        {"package.name", p.name, "Florivex"},
        {"package.authors", std::string(p.authors), "Quorvane Studio"},
        {"package.description", std::string(p.description),
         "Florivex \xe2\x80\x94 Virtual flower vase desktop widget"},
        {"package.package_name", std::string(p.package_name), "florivex-app"},
    };
    // The field name is streamed with each failure, because a bare string mismatch would not say
    // which setting differs.
    for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << row.field;

    // The identifier is 27 characters, matching the string checked above.
    EXPECT_EQ(s.identifier.size(), 27u);
    EXPECT_TRUE(s.app.windows.empty());
    EXPECT_TRUE(s.app.expose_host_bridge);
    EXPECT_FALSE(s.app.macos_private_api);
    EXPECT_FALSE(s.app.enable_gtk_app_id);
    EXPECT_FALSE(tray.template_icon);
    EXPECT_TRUE(tray.left_click_opens_menu);
    // The rewrite switch holds false, which means the page server may rewrite the policy.
    EXPECT_EQ(s.app.security.disable_csp_rewrite, CspRewriteSwitch{false});
    // The asset scheme is off, and its scope pattern is "**".
    EXPECT_EQ(s.app.security.asset_scheme, (AssetSchemeSettings{false, {"**"}}));
    EXPECT_FALSE(s.app.security.isolation.has_value());
    EXPECT_FALSE(s.app.security.freeze_object_prototype);
    EXPECT_EQ(s.build.development_address, (Url{"http", "localhost", 1420, "/"}));
    EXPECT_EQ(s.bundle.icon_files, std::vector<std::string>{"icons/icon.ico"});
    EXPECT_TRUE(s.module_settings.empty());
    EXPECT_EQ(p.version, (SemanticVersion{1, 0, 0, "", ""}));
}

// The exact string is checked because directive order and spacing matter. The page server tests
// parse and extend this same text.
TEST(ManifestSettings, PolicyHasFourDirectivesInOrder) {
    const auto policy = build_manifest_settings().app.security.content_security_policy;
    ASSERT_TRUE(policy.has_value());
    EXPECT_EQ(*policy,
              "default-src 'self'; img-src 'self' asset: asset://localhost; "
              "style-src 'self' 'unsafe-inline'; script-src 'self' 'unsafe-inline'");
}

}  // namespace
}  // namespace manifest
