// The baseline of the start-up benchmark: the least a WebKitGTK program must
// do to show what the widget shows at start. Three frameless, transparent,
// keep-above windows at the widget's sizes and places, whose web views share
// one sandboxed web process and load a trivial page from a custom scheme.
// The vase window's page draws one opaque square where the widget's empty
// vase has its body (unless --no-square); the other two draw nothing.
// Closing the vase window or SIGTERM ends it.
//
//   bare_three_windows [--frame-loop] [--no-compositing | --cpu-painting] [--no-square]
//                      [--pictures DIR [--picture LABEL=HEIGHT[@LEFT,BOTTOM]:PATH]...]
//
// With --frame-loop every page runs the widget page's per-frame zoom lock
// (the same work in every animation frame), the baseline for idle CPU.
// With --pictures the window LABEL also shows the picture DIR/PATH as a plain
// image HEIGHT px high (CSS px, fractions allowed), its lower left corner
// LEFT px from the window's left and BOTTOM px above its bottom (0,0 when
// not given), served through the same scheme, in the order given: what the
// same pictures cost without anything else of the widget's page. The vase's
// two pictures at the widget's place, without the square, are the widget's
// empty first drawing. With
// --no-compositing the views' settings switch accelerated compositing off
// (set through the API; otherwise the engine's defaults). With
// --cpu-painting the compositor's layers are painted by the processor, as
// the widget has them (the engine's environment variable, set before the
// toolkit starts).
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct WindowRow {
    const char* label;
    const char* title;
    int width, height, x, y;
    bool taskbar;
};

// The widget's table on a 1920 x 1080 screen.
constexpr WindowRow kWindows[] = {
    {"vase", "Florivex", 450, 550, 1450, 470, true},
    {"stuffie", "Stuffie", 250, 280, 1660, 740, false},
    {"card", "Card", 220, 280, 1220, 740, false},
};

constexpr const char* kEmptyBody = "<style>html,body{margin:0;background:transparent}</style><body>";

// The square covers the part of the vase body that the benchmark samples.
constexpr const char* kVaseBody =
    "<style>html,body{margin:0;background:transparent}"
    "#body{position:absolute;left:165px;top:421px;width:70px;height:70px;background:#8ec8be}"
    "</style><body><div id=\"body\"></div>";

// What the widget's page does in every animation frame.
constexpr const char* kFrameLoop = R"(<script>
function lockZoom() {
  const root = document.documentElement;
  root.style.zoom = '1';
  document.body.style.zoom = '1';
  const viewport = window.visualViewport;
  if (viewport && viewport.scale !== 1) root.style.transform = `scale(${1 / viewport.scale})`;
  else if (root.style.transform) root.style.transform = '';
  requestAnimationFrame(lockZoom);
}
requestAnimationFrame(lockZoom);
</script>)";

struct Picture {
    std::string label;
    std::string height;
    std::string left = "0", bottom = "0";
    std::string path;  // relative to g_picture_dir, as the page addresses it
};

bool g_frame_loop = false;
bool g_no_compositing = false;
bool g_square = true;
std::string g_picture_dir;
std::vector<Picture> g_pictures;

std::string page_text(const std::string& label) {
    std::string text = "<!DOCTYPE html><html><head>";
    text += label == "vase" && g_square ? kVaseBody : kEmptyBody;
    for (const Picture& picture : g_pictures) {
        if (picture.label != label) continue;
        char* escaped = g_uri_escape_string(picture.path.c_str(), "/", FALSE);
        text += "<img style=\"position:absolute;left:" + picture.left + "px;bottom:" + picture.bottom +
                "px;height:" + picture.height + "px\" src=\"/pic/" + escaped + "\">";
        g_free(escaped);
    }
    if (g_frame_loop) text += kFrameLoop;
    text += "</body></html>";
    return text;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const std::string path = webkit_uri_scheme_request_get_path(request);
    GBytes* bytes = nullptr;
    const char* type = "text/html";
    if (path.rfind("/pic/", 0) == 0 && !g_picture_dir.empty()) {
        char* name = g_uri_unescape_string(path.c_str() + 5, nullptr);
        char* file = g_build_filename(g_picture_dir.c_str(), name ? name : "", nullptr);
        gchar* data = nullptr;
        gsize size = 0;
        if (g_file_get_contents(file, &data, &size, nullptr)) bytes = g_bytes_new_take(data, size);
        g_free(file);
        g_free(name);
        type = "image/png";
    } else {
        const std::string label = path.size() > 6 ? path.substr(1, path.size() - 6) : "";  // "/LABEL.html"
        const std::string text = page_text(label);
        bytes = g_bytes_new(text.data(), text.size());
    }
    if (!bytes) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)), type);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean clear_to_transparent(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    return FALSE;
}

gboolean quit_on_signal(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

GtkWidget* make_window(const WindowRow& row) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(widget);
    gtk_window_set_title(w, row.title);
    gtk_window_set_default_size(w, row.width, row.height);
    gtk_widget_set_size_request(widget, row.width, row.height);
    gtk_window_set_resizable(w, FALSE);
    gtk_window_set_decorated(w, FALSE);
    gtk_window_set_keep_above(w, TRUE);
    gtk_window_set_skip_taskbar_hint(w, !row.taskbar);
    gtk_window_set_skip_pager_hint(w, !row.taskbar);
    gtk_window_move(w, row.x, row.y);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)))
        gtk_widget_set_visual(widget, visual);
    gtk_widget_set_app_paintable(widget, TRUE);
    g_signal_connect(widget, "draw", G_CALLBACK(clear_to_transparent), nullptr);
    return widget;
}

}  // namespace

int main(int argc, char** argv) {
    gdk_set_allowed_backends("x11");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--cpu-painting") == 0) g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", TRUE);
    gtk_init(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frame-loop") {
            g_frame_loop = true;
        } else if (arg == "--no-compositing") {
            g_no_compositing = true;
        } else if (arg == "--no-square") {
            g_square = false;
        } else if (arg == "--cpu-painting") {
            // taken before the toolkit started
        } else if (arg == "--pictures" && i + 1 < argc) {
            g_picture_dir = argv[++i];
        } else if (arg == "--picture" && i + 1 < argc) {
            const std::string value = argv[++i];
            const auto eq = value.find('='), colon = value.find(':');
            Picture picture;
            bool good = eq != std::string::npos && colon != std::string::npos && colon > eq;
            if (good) {
                picture.label = value.substr(0, eq);
                picture.height = value.substr(eq + 1, colon - eq - 1);
                picture.path = value.substr(colon + 1);
                if (const auto at = picture.height.find('@'); at != std::string::npos) {
                    const std::string place = picture.height.substr(at + 1);
                    const auto comma = place.find(',');
                    good = comma != std::string::npos;
                    picture.left = place.substr(0, comma);
                    if (good) picture.bottom = place.substr(comma + 1);
                    picture.height.resize(at);
                }
            }
            // The numbers go into the page's style as they are.
            for (const std::string* number : {&picture.height, &picture.left, &picture.bottom})
                good = good && !number->empty() &&
                       number->find_first_not_of("0123456789.-") == std::string::npos;
            if (!good) {
                g_printerr("bare_three_windows: --picture LABEL=HEIGHT[@LEFT,BOTTOM]:PATH, not %s\n",
                           value.c_str());
                return 2;
            }
            g_pictures.push_back(std::move(picture));
        } else {
            g_printerr("bare_three_windows: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    g_unix_signal_add(SIGTERM, quit_on_signal, nullptr);
    g_unix_signal_add(SIGINT, quit_on_signal, nullptr);

    WebKitWebContext* context = webkit_web_context_new();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);

    const GdkRGBA clear{0, 0, 0, 0};
    WebKitWebView* first = nullptr;
    for (const WindowRow& row : kWindows) {
        GtkWidget* window = make_window(row);
        WebKitSettings* settings = webkit_settings_new();
        if (g_no_compositing)
            webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        GtkWidget* view =
            first ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", first, "settings", settings, nullptr))
                  : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
        g_object_unref(settings);
        if (!first) {
            first = WEBKIT_WEB_VIEW(view);
            g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        }
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
        gtk_container_add(GTK_CONTAINER(window), view);
        const std::string uri = std::string("bench://page/") + row.label + ".html";
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
        gtk_widget_show_all(window);
    }
    gtk_main();
    g_object_unref(context);
    return 0;
}
