/*
 * Tests the application manifest that build_app_manifest makes from an empty ResourceTable. It
 * checks that both icon fields share one pixel buffer and that the bridge scripts come in their
 * injection order. It also checks that two builds agree down to the addresses of their embedded
 * data, and that the build through build_manifest_in_thread gives the expected tray id and
 * version.
 */
#include <gtest/gtest.h>

#include "manifest/app_manifest.h"
#include "manifest/embedded_data.h"

namespace manifest {
namespace {

// Every test builds from an empty ResourceTable, so what is compared is the result of that input
// alone.
AppManifest build() { return build_app_manifest(ResourceTable{}); }

TEST(AppManifest, OneConstantIconBehindBothIconFields) {
    const AppManifest m = build();
    EXPECT_FALSE(m.app_icon.has_value());
    ASSERT_TRUE(m.window_icon.has_value());
    ASSERT_TRUE(m.tray_icon.has_value());
    EXPECT_EQ(m.window_icon->width, 16u);
    EXPECT_EQ(m.window_icon->height, 16u);
    // 1024 bytes is 16 × 16 pixels at four bytes each, one for each of red, green, blue and alpha.
    EXPECT_EQ(m.window_icon->rgba.size(), 1024u);
    // Equal data addresses mean both fields view the same pixel buffer rather than two equal
    // copies.
    EXPECT_EQ(m.window_icon->rgba.data(), m.tray_icon->rgba.data());
    EXPECT_EQ(*m.window_icon, *m.tray_icon);
}

TEST(AppManifest, IconPixelsAreTheDecodedSmallestImage) {
    const AppManifest m = build();
    ASSERT_TRUE(m.tray_icon.has_value());
    int opaque = 0, clear = 0, partial = 0;
    // Starting at index 3 and stepping by 4 visits the alpha byte of each pixel; the three counts
    // below add up to 256, one for each pixel.
    for (std::size_t i = 3; i < m.tray_icon->rgba.size(); i += 4) {
        const auto alpha = m.tray_icon->rgba[i];
        (alpha == 255 ? opaque : alpha == 0 ? clear : partial) += 1;
    }
    EXPECT_EQ(opaque, 19);
    EXPECT_EQ(clear, 79);
    EXPECT_EQ(partial, 158);
}

TEST(AppManifest, BridgeScriptsInInjectionOrder) {
    const AppManifest m = build();
    ASSERT_TRUE(m.host_bridge_scripts.has_value());
    const std::vector<std::string_view> expected = {
        embedded::host_bridge_main_script(), embedded::dialog_bridge_script(),
        embedded::fs_bridge_script(), embedded::shell_bridge_script()};
    ASSERT_EQ(m.host_bridge_scripts->size(), 4u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE((*m.host_bridge_scripts)[i].empty()) << i;
        // The constant text itself, not a copy.
        EXPECT_EQ((*m.host_bridge_scripts)[i].data(), expected[i].data()) << i;
    }
    EXPECT_TRUE(m.settings.app.expose_host_bridge);
}

TEST(AppManifest, TwoBuildsAreEqual) {
    const AppManifest a = build();
    const AppManifest b = build();
    EXPECT_TRUE(a.settings == b.settings);
    EXPECT_TRUE(a.package == b.package);
    EXPECT_EQ(a.app_icon, b.app_icon);
    EXPECT_EQ(a.window_icon, b.window_icon);
    EXPECT_EQ(a.tray_icon, b.tray_icon);
    EXPECT_TRUE(a.permissions == b.permissions);
    EXPECT_EQ(a.host_bridge_scripts, b.host_bridge_scripts);
    ASSERT_TRUE(a.resources && b.resources);
    const auto rows_a = a.resources->list_resources();
    const auto rows_b = b.resources->list_resources();
    ASSERT_EQ(rows_a.size(), rows_b.size());
    for (std::size_t i = 0; i < rows_a.size(); ++i) {
        EXPECT_EQ(rows_a[i].first, rows_b[i].first);
        // Rows are compared by address and size, so both builds must point their resources at the
        // same bytes.
        EXPECT_EQ(rows_a[i].second.data(), rows_b[i].second.data());
        EXPECT_EQ(rows_a[i].second.size(), rows_b[i].second.size());
    }

    EXPECT_EQ(a.permissions.module_catalogs.size(), 13u);
    // 108 equals the total of rows in granted_operations_by_module: 62 for the eight core modules,
    // 6 for dialog and shell, 9 for fs and 31 for window.
    EXPECT_EQ(a.permissions.allowed_operations.size(), 108u);
    // The key has the "plugin:<module>|<operation>" form that granted_keys builds.
    EXPECT_TRUE(admit_call(a.permissions, "plugin:event|listen", "vase", "vase", {}).has_value());
}

TEST(AppManifest, BuildsOnTheManifestThreadBody) {
    const AppManifest m = build_manifest_in_thread(ResourceTable{});
    EXPECT_EQ(m.settings.app.tray->id, "main-tray");
    // The fields are major, minor, patch, pre-release and build, as the parser tests show.
    EXPECT_EQ(m.package.version, (SemanticVersion{1, 0, 0, "", ""}));
}

}  // namespace
}  // namespace manifest
