// Needs an X display (Xvfb will do); skipped without one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "host/gtk/menu.h"
#include "host/gtk/window.h"
#include "tests/unit/host/printers.h"

namespace host::gtk {
namespace {

// Each test is skipped when no X display can be opened, because the menu widgets are real GTK
// widgets.
class NativeMenuTest : public testing::Test {
protected:
    void SetUp() override {
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
    }
    // Returns the menu's widgets in container order. gtk_container_get_children hands back a new
    // list but not the widgets, so only the list is freed.
    static std::vector<GtkWidget*> items(GtkMenu* menu) {
        std::vector<GtkWidget*> out;
        GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* l = children; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
        g_list_free(children);
        return out;
    }
};

using Kind = MenuEntry::Kind;

// Builds five entries: an item, a separator, a checked check item, an unchecked one and a disabled
// item. The widgets are then checked one by one against them.
TEST_F(NativeMenuTest, BuildsEntriesAsWrittenAndReportsActivations) {
    const Menu menu{"menu-1",
                    {{Kind::item, "load", "Load Bouquet (.petrune)", true, false},
                     {Kind::separator, "", "", true, false},
                     {Kind::check_item, "toggle_vase", "Show Vase & Flowers", true, true},
                     {Kind::check_item, "toggle_card", "Show_Card", true, false},
                     {Kind::item, "off", "Disabled", false, false}}};
    std::vector<std::string> activated;
    // The callback gets the id of the activated entry, so the vector records both which entries
    // fired and in what order.
    NativeMenu native(menu, [&](const std::string& id) { activated.push_back(id); });
    // Setting the marks while building ran no handler.
    EXPECT_TRUE(activated.empty());

    // The indexes follow the entries: 0 is load, 1 the separator, 2 and 3 the check items, 4 the
    // disabled item.
    const auto widgets = items(native.menu());
    ASSERT_EQ(widgets.size(), 5u);
    EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(widgets[1]));
    ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(widgets[2]));
    ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(widgets[3]));
    EXPECT_FALSE(GTK_IS_CHECK_MENU_ITEM(widgets[0]));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widgets[2])));
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widgets[3])));
    EXPECT_TRUE(gtk_widget_get_sensitive(widgets[0]));
    // An entry whose enabled flag is false becomes an insensitive widget.
    EXPECT_FALSE(gtk_widget_get_sensitive(widgets[4]));
    // "&" and "_" are shown literally, not as mnemonics.
    EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(widgets[2])), "Show Vase & Flowers");
    EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(widgets[3])), "Show_Card");
    // With use_underline off, GTK treats "_" as plain text and not as a mnemonic marker.
    EXPECT_FALSE(gtk_menu_item_get_use_underline(GTK_MENU_ITEM(widgets[3])));

    // Activating the items directly runs the handler at once, with no main loop turn, so the
    // vector can be checked right after.
    gtk_menu_item_activate(GTK_MENU_ITEM(widgets[0]));
    gtk_menu_item_activate(GTK_MENU_ITEM(widgets[2]));
    EXPECT_EQ(activated, (std::vector<std::string>{"load", "toggle_vase"}));
    // The check item turned its own mark over.
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widgets[2])));
}

// One pixel is half transparent. It must come back with the same colour bytes, which shows that
// the conversion does not premultiply by alpha.
TEST_F(NativeMenuTest, IconPixelsStayStraightRgba) {
    std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
    const std::uint8_t half[4] = {200, 100, 50, 128};  // partly transparent
    // The pixel at column 5, row 3 of a tightly packed 16-pixel-wide buffer starts at byte 4 * (3
    // * 16 + 5) = 212.
    std::copy(std::begin(half), std::end(half), rgba.begin() + 4 * (3 * 16 + 5));
    manifest::BuiltInIcon icon{rgba, 16, 16};
    auto pixbuf = pixbuf_from_icon(icon);
    ASSERT_TRUE(pixbuf);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf.get()));
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), 16);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    // Pixbuf rows may be padded, so the same pixel is found through the rowstride and not through
    // width * 4.
    const guint8* p = pixels + 3 * stride + 5 * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{200, 100, 50, 128}));

    // 100 bytes is fewer than the 16 * 16 * 4 = 1024 that a 16x16 icon needs, so the conversion
    // refuses and returns nothing.
    manifest::BuiltInIcon short_icon{std::span(rgba).first(100), 16, 16};
    EXPECT_FALSE(pixbuf_from_icon(short_icon));
}

}  // namespace
}  // namespace host::gtk
