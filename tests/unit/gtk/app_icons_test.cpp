// What the tray icon and the windows show of the program: its built-in
// picture and its name, read back from the toolkit. Needs an X display
// (Xvfb will do); skipped without one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/gtk/glib_ptr.h"
#include "host/gtk/tray.h"
#include "host/gtk/window.h"
#include "manifest/app_manifest.h"
#include "manifest/embedded_data.h"

namespace host::gtk {
namespace {

class AppIconsTest : public testing::Test {
protected:
    void SetUp() override {
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
    }

    // The manifest the program starts from.
    static manifest::AppManifest program_manifest() {
        return manifest::build_app_manifest(manifest::prepare_resource_table());
    }

    // The built-in 16 x 16 picture, as straight RGBA rows from the top.
    static std::vector<std::uint8_t> built_in_rgba() {
        const auto rgba = manifest::embedded::icon_rgba();
        return {rgba.begin(), rgba.end()};
    }

    // Checks that `pixbuf` is the built-in picture: its size, its format and
    // every pixel (rows read without their padding).
    static void expect_built_in_picture(GdkPixbuf* pixbuf) {
        ASSERT_NE(pixbuf, nullptr);
        const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
        ASSERT_EQ(width, static_cast<int>(manifest::embedded::kIconWidth));
        ASSERT_EQ(height, static_cast<int>(manifest::embedded::kIconHeight));
        ASSERT_EQ(gdk_pixbuf_get_colorspace(pixbuf), GDK_COLORSPACE_RGB);
        ASSERT_EQ(gdk_pixbuf_get_bits_per_sample(pixbuf), 8);
        ASSERT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 4);
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf));
        const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        std::vector<std::uint8_t> shown;
        for (int y = 0; y < height; ++y)
            shown.insert(shown.end(), pixels + y * stride, pixels + y * stride + width * 4);
        EXPECT_EQ(shown, built_in_rgba());
    }
};

TEST_F(AppIconsTest, TrayIconShowsTheBuiltInPictureAndTheProductName) {
    const manifest::AppManifest app = program_manifest();
    ASSERT_TRUE(app.settings.app.tray.has_value());
    const manifest::TrayEntry& entry = *app.settings.app.tray;
    TrayIcon tray(entry.id.value_or("main"), app.package.name, entry, app.tray_icon, [] { return HostHandle(); });

    GtkStatusIcon* icon = tray.status_icon();
    ASSERT_EQ(gtk_status_icon_get_storage_type(icon), GTK_IMAGE_PIXBUF);
    expect_built_in_picture(gtk_status_icon_get_pixbuf(icon));
    const GlibText tooltip{gtk_status_icon_get_tooltip_text(icon)};
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(std::string(tooltip.get()), manifest::kProductName);
}

TEST_F(AppIconsTest, WindowsCarryTheBuiltInPicture) {
    const manifest::AppManifest app = program_manifest();
    WindowOptions options;
    options.label = "vase";
    options.transparent = true;
    options.decorations = false;
    const GObjectPtr<GtkWindow> window = make_window(options, app.window_icon);
    expect_built_in_picture(gtk_window_get_icon(window.get()));
    gtk_widget_destroy(GTK_WIDGET(window.get()));
}

}  // namespace
}  // namespace host::gtk
