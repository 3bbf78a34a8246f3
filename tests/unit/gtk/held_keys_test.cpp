// Keys typed while the focused widget is not realized yet. Needs an X
// display (Xvfb will do); skipped without one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "host/gtk/glib_ptr.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/held_keys.h"

namespace host::gtk {
namespace {

// A window with a field that slides in, as the file chooser's location
// field does, above a label that is always there.
struct Form {
    GObjectPtr<GtkWindow> window;
    GtkRevealer* slide = nullptr;
    GtkEntry* field = nullptr;
    std::vector<guint> window_keys;  // key presses the window itself saw
    int window_releases = 0;         // key releases it saw
};

class HeldKeysTest : public testing::Test {
protected:
    void SetUp() override {
        gdk_set_allowed_backends("x11");
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
        hold_keys_until_focus_is_realized();
        // The field must slide in over a few frames, as on a desktop.
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
        criticals_ = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, count_critical, &critical_count_);
    }
    void TearDown() override {
        if (criticals_) g_log_remove_handler("Gtk", criticals_);
        if (form_.window) gtk_widget_destroy(GTK_WIDGET(form_.window.get()));
    }

    static void count_critical(const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
        ++*static_cast<int*>(count);
    }
    static gboolean on_window_key(GtkWidget*, GdkEventKey* event, gpointer form) {
        static_cast<Form*>(form)->window_keys.push_back(event->keyval);
        return FALSE;
    }
    static gboolean on_window_key_release(GtkWidget*, GdkEventKey*, gpointer form) {
        ++static_cast<Form*>(form)->window_releases;
        return FALSE;
    }

    template <class Done>
    static bool run_until(Done done, int limit_ms = 5000) {
        const gint64 end = g_get_monotonic_time() + gint64{limit_ms} * G_TIME_SPAN_MILLISECOND;
        while (!done() && g_get_monotonic_time() < end) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
        return done();
    }

    Form& show_form() {
        form_.window = GObjectPtr<GtkWindow>::ref_sink(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        form_.slide = GTK_REVEALER(gtk_revealer_new());
        gtk_revealer_set_transition_duration(form_.slide, 250);
        form_.field = GTK_ENTRY(gtk_entry_new());
        gtk_container_add(GTK_CONTAINER(form_.slide), GTK_WIDGET(form_.field));
        gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(form_.slide), FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), gtk_label_new("recent files"), TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(form_.window.get()), box);
        g_signal_connect(form_.window.get(), "key-press-event", G_CALLBACK(on_window_key), &form_);
        g_signal_connect(form_.window.get(), "key-release-event", G_CALLBACK(on_window_key_release), &form_);
        gtk_widget_show_all(GTK_WIDGET(form_.window.get()));
        EXPECT_TRUE(run_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(form_.window.get())); }));
        return form_;
    }

    // A press and a release of `keyval` sent to the form's window, through
    // the toolkit's own event queue.
    void type(guint keyval) {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(form_.window.get()));
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
        GdkKeymapKey* entries = nullptr;
        gint n_entries = 0;
        gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval,
                                          &entries, &n_entries);
        const GlibPtr<GdkKeymapKey, g_free> keys{entries};
        const guint16 code = n_entries > 0 ? static_cast<guint16>(keys.get()[0].keycode) : 0;
        for (GdkEventType kind : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GlibPtr<GdkEvent, gdk_event_free> event{gdk_event_new(kind)};
            event->key.window = GDK_WINDOW(g_object_ref(window));
            event->key.send_event = TRUE;
            event->key.time = GDK_CURRENT_TIME;
            event->key.keyval = keyval;
            event->key.hardware_keycode = code;
            gdk_event_set_device(event.get(), gdk_seat_get_keyboard(seat));
            gdk_event_put(event.get());
        }
    }

    // Shows the form and moves the focus to its field in the same step that
    // starts the field's slide, before the field is realized.
    Form& show_form_as_the_field_slides_in() {
        Form& form = show_form();
        gtk_revealer_set_reveal_child(form.slide, TRUE);
        gtk_widget_grab_focus(GTK_WIDGET(form.field));
        EXPECT_FALSE(gtk_widget_get_realized(GTK_WIDGET(form.field)));
        return form;
    }

    Form form_;
    gulong criticals_ = 0;
    int critical_count_ = 0;
};

std::string text_of(GtkEntry* field) { return gtk_entry_get_text(field); }

TEST_F(HeldKeysTest, KeysTypedAsAFieldSlidesInReachItInOrder) {
    Form& form = show_form_as_the_field_slides_in();
    type(GDK_KEY_slash);
    type(GDK_KEY_a);
    type(GDK_KEY_b);
    EXPECT_TRUE(run_until([&] { return text_of(form.field) == "/ab"; })) << text_of(form.field);
    EXPECT_EQ(critical_count_, 0);
}

// The hold keeps its state for the whole process: a hold that is over must
// leave nothing behind that stops the next one from handing its keys on.
TEST_F(HeldKeysTest, EachHoldInTurnHandsItsKeysOn) {
    for (const char* hold : {"first hold", "second hold"}) {
        SCOPED_TRACE(hold);
        if (form_.window) gtk_widget_destroy(GTK_WIDGET(form_.window.get()));
        form_ = Form{};
        Form& form = show_form_as_the_field_slides_in();
        type(GDK_KEY_slash);
        type(GDK_KEY_a);
        ASSERT_TRUE(run_until([&] { return text_of(form.field) == "/a"; })) << text_of(form.field);
        // The hold is over once the last release is handed on too.
        ASSERT_TRUE(run_until([&] { return form.window_releases == 2; }));
    }
    EXPECT_EQ(critical_count_, 0);
}

// A key that comes while earlier ones still wait goes behind them, even
// when the field is already realized and only the hand-over is to come.
TEST_F(HeldKeysTest, AKeyTypedBeforeTheHandOverComesAfterTheHeldOnes) {
    Form& form = show_form();
    gtk_revealer_set_transition_type(form.slide, GTK_REVEALER_TRANSITION_TYPE_NONE);  // shows at once
    gtk_widget_grab_focus(GTK_WIDGET(form.field));
    ASSERT_FALSE(gtk_widget_get_realized(GTK_WIDGET(form.field)));
    type(GDK_KEY_slash);
    ASSERT_TRUE(run_until([] { return !gdk_events_pending(); }));  // "/" is held now
    ASSERT_EQ(text_of(form.field), "");
    // The field is realized and "a" queued with no turn of the loop between,
    // so "a" comes out of the toolkit's queue before the check timer looks
    // at the held keys again (same priority, and the event source is older).
    gtk_revealer_set_reveal_child(form.slide, TRUE);
    ASSERT_TRUE(gtk_widget_get_realized(GTK_WIDGET(form.field)));
    type(GDK_KEY_a);
    ASSERT_TRUE(run_until([&] { return text_of(form.field).size() == 2; })) << text_of(form.field);
    EXPECT_EQ(text_of(form.field), "/a");
    EXPECT_EQ(critical_count_, 0);
}

TEST_F(HeldKeysTest, KeysForAShownFieldArriveAtOnce) {
    Form& form = show_form();
    gtk_revealer_set_reveal_child(form.slide, TRUE);
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_realized(GTK_WIDGET(form.field)); }));
    gtk_widget_grab_focus(GTK_WIDGET(form.field));
    type(GDK_KEY_a);
    // Nothing waits: the events queued now are all the field needs.
    while (gtk_events_pending()) gtk_main_iteration();
    EXPECT_EQ(text_of(form.field), "a");
    EXPECT_EQ(critical_count_, 0);
}

TEST_F(HeldKeysTest, AFocusThatNeverShowsDoesNotKeepTheKeys) {
    Form& form = show_form();
    gtk_widget_grab_focus(GTK_WIDGET(form.field));  // the field stays hidden
    type(GDK_KEY_Escape);
    // The window's own key handling (its shortcuts, Escape) still gets it.
    EXPECT_TRUE(run_until([&] { return form.window_keys == std::vector<guint>{GDK_KEY_Escape}; }));
    EXPECT_EQ(text_of(form.field), "");
}

}  // namespace
}  // namespace host::gtk
