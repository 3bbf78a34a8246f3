// Scene drawing in the widget's own engine, set up as the widget sets it up
// (its engine environment, web context and view settings): WebKitGTK, three windows at the
// widget's sizes whose views share one sandboxed web process, each showing
// page/index.html for its piece. A small stand-in bridge is injected at
// document start (get_assets_path answers, click-through is refused, event
// listeners are kept); a load is delivered to every listener the way the
// host's bridge calls them, with {event, id, payload}.
//
//   scene_webkit PAGE_DIR FILE [LOADS]      (needs a display; see scene.sh)
//
// Per load and page: from just before the delivery until every picture of
// the document is complete, its decode() has resolved and one animation
// frame has passed (with FLORIVEX_BENCH_NO_DECODE set: until every picture
// is complete, then one frame, for comparison). One load is the slowest of the three pages. Prints each
// load and the median.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gtk/engine_settings.h"
#include "host/gtk/web_context.h"

namespace {

// type selects the page through the ?type= query and labels the per-page medians; width and height
// become the window's size request, and x, y its position.
struct Row {
    const char* type;
    int width, height, x, y;
};

// The order matters: index k here matches b.views[k] and b.per_page[k], because views are pushed
// in this same order in main.
constexpr std::array<Row, 3> kRows{{
    {"vase", 450, 550, 1450, 470},
    {"stuffie", 250, 280, 1660, 740},
    {"card", 220, 280, 1220, 740},
}};

// Listeners are kept as [name, listener] pairs, and __benchDeliver calls only those subscribed to
// 'load-bouquet', with id 1. subscribeEvent answers with the new list length. Only get_assets_path
// resolves; every other command and setClickThrough reject.
constexpr const char* kStubBridge = R"JS(
(() => {
  const listeners = [];
  window.__benchDeliver = (payload) => {
    for (const [name, listener] of listeners)
      if (name === 'load-bouquet') listener({ event: name, id: 1, payload });
  };
  window.HostBridge = Object.freeze({
    callCommand(name) {
      return name === 'get_assets_path' ? Promise.resolve('/opt/florivex/assets')
                                        : Promise.reject(`no command ${name}`);
    },
    subscribeEvent(name, listener) {
      listeners.push([name, listener]);
      return Promise.resolve(listeners.length);
    },
    currentWindow() {
      return { label: 'bench', setClickThrough: () =>
        Promise.reject('Command plugin:window|set_ignore_cursor_events not allowed by ACL') };
    },
  });
})();
)JS";

// Waits for the start state: the vase page's empty vase, all pictures decoded.
constexpr const char* kSettle = R"JS(
const type = new URLSearchParams(location.search).get('type');
for (let i = 0; i < 600 && type === 'vase' && document.images.length === 0; i++)
  await new Promise((r) => requestAnimationFrame(r));
await Promise.all([...document.images].map((img) => img.decode().catch(() => {})));
return document.images.length;
)JS";

// Runs as the body of an async function whose arguments text and skipDecode come from the GVariant
// dictionary; skipDecode is "yes" or "", and the empty string is false in JavaScript. The images
// are listed right after the synchronous delivery. The result's first key is ms because object
// keys keep their insertion order, and on_load_done relies on that.
constexpr const char* kLoad = R"JS(
const start = performance.now();
window.__benchDeliver(text);
const images = [...document.images];
const failed = [];
if (skipDecode) {
  while (!images.every((img) => img.complete)) await new Promise((r) => requestAnimationFrame(r));
  for (const img of images) if (!img.naturalWidth) failed.push(img.getAttribute('src'));
} else {
  await Promise.all(images.map((img) => img.decode().catch(() => failed.push(img.getAttribute('src')))));
}
await new Promise((r) => requestAnimationFrame(r));
return JSON.stringify({ ms: performance.now() - start, images: images.length, failed });
)JS";

// All callbacks share one Bench through a pointer to main's local, which lives until gtk_main
// returns.
struct Bench {
    std::string text;
    int loads = 20;
    std::vector<WebKitWebView*> views;
    // loaded counts LOAD_FINISHED events across all views. pending counts the script calls still
    // outstanding in the current phase: first the settling, then each load in turn.
    int loaded = 0;
    int pending = 0;
    int done_loads = 0;
    std::vector<double> current;  // this load, per page
    std::vector<double> maxima;   // per load
    std::array<std::vector<double>, 3> per_page;
    bool failed = false;
    bool skip_decode = false;  // FLORIVEX_BENCH_NO_DECODE: complete + frame only
};

void start_load(Bench& b);

// On failure it sets failed, asks the main loop to quit and returns an empty string. Callbacks
// already queued can still run before the loop returns, which is why callers check b.failed first.
std::string js_result(WebKitWebView* view, GAsyncResult* result, Bench& b) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error);
    if (!value) {
        std::fprintf(stderr, "scene_webkit: script failed: %s\n", error ? error->message : "?");
        if (error) g_error_free(error);
        b.failed = true;
        gtk_main_quit();
        return {};
    }
    char* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    g_object_unref(value);
    return out;
}

// The result must begin exactly with {"ms": and contain an empty failed list, or the whole run
// fails. When the last of the three pages reports, the load's time is the largest of them: 12.0,
// 18.5 and 9.1 give 18.5. The next load starts only then, so loads never overlap.
void on_load_done(GObject* source, GAsyncResult* result, gpointer data) {
    auto& b = *static_cast<Bench*>(data);
    const std::string json = js_result(WEBKIT_WEB_VIEW(source), result, b);
    if (b.failed) return;
    double ms = 0;
    if (std::sscanf(json.c_str(), "{\"ms\":%lf", &ms) != 1 || json.find("\"failed\":[]") == std::string::npos) {
        std::fprintf(stderr, "scene_webkit: bad load result %s\n", json.c_str());
        b.failed = true;
        gtk_main_quit();
        return;
    }
    b.current.push_back(ms);
    // The view pointer is matched against b.views to find which page's list gets the time.
    for (std::size_t k = 0; k < b.views.size(); ++k)
        if (b.views[k] == WEBKIT_WEB_VIEW(source)) b.per_page[k].push_back(ms);
    if (--b.pending > 0) return;
    b.maxima.push_back(*std::max_element(b.current.begin(), b.current.end()));
    if (++b.done_loads == b.loads) {
        gtk_main_quit();
        return;
    }
    start_load(b);
}

// pending is reset to the number of views before the three asynchronous calls go out. skipDecode
// is passed as a string because the script tests its truthiness. The floating dictionary variant
// is consumed by the call.
void start_load(Bench& b) {
    b.current.clear();
    b.pending = static_cast<int>(b.views.size());
    for (WebKitWebView* view : b.views) {
        GVariantDict args;
        g_variant_dict_init(&args, nullptr);
        g_variant_dict_insert(&args, "text", "s", b.text.c_str());
        g_variant_dict_insert(&args, "skipDecode", "s", b.skip_decode ? "yes" : "");
        webkit_web_view_call_async_javascript_function(view, kLoad, -1, g_variant_dict_end(&args),
                                                       nullptr, nullptr, nullptr, on_load_done, &b);
    }
}

// The settle result is read only to detect a failure; once every view has settled, the first load
// starts.
void on_settled(GObject* source, GAsyncResult* result, gpointer data) {
    auto& b = *static_cast<Bench*>(data);
    js_result(WEBKIT_WEB_VIEW(source), result, b);
    if (!b.failed && --b.pending == 0) start_load(b);
}

// Only LOAD_FINISHED events are counted. Settling starts once as many have arrived as there are
// views, and then runs on every view at once.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& b = *static_cast<Bench*>(data);
    if (event != WEBKIT_LOAD_FINISHED || ++b.loaded < static_cast<int>(b.views.size())) return;
    b.pending = static_cast<int>(b.views.size());
    for (WebKitWebView* view : b.views)
        webkit_web_view_call_async_javascript_function(view, kSettle, -1, nullptr, nullptr, nullptr,
                                                       nullptr, on_settled, &b);
}

// Armed for 120 s in main. Returning G_SOURCE_REMOVE makes it fire at most once.
gboolean give_up(gpointer data) {
    std::fprintf(stderr, "scene_webkit: no result within the time limit\n");
    static_cast<Bench*>(data)->failed = true;
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

// Takes a copy, so the caller's vector keeps its order. An even count averages the two middle
// values: {3,1,4,2} sorts to 1,2,3,4 and gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    gdk_set_allowed_backends("x11");
    host::gtk::prepare_engine_environment();
    // gtk_init removes the toolkit's own options from argv, so the argument count is checked only
    // after it. The engine environment is prepared before the toolkit starts.
    gtk_init(&argc, &argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: scene_webkit PAGE_DIR FILE [LOADS]\n");
        return 2;
    }
    char* page_dir = realpath(argv[1], nullptr);
    if (!page_dir) {
        std::perror("scene_webkit: page directory");
        return 2;
    }
    const std::string dir = page_dir;
    std::free(page_dir);
    Bench b;
    {
        std::ifstream in(argv[2]);
        if (!in) {
            std::fprintf(stderr, "scene_webkit: cannot read %s\n", argv[2]);
            return 2;
        }
        std::stringstream s;
        s << in.rdbuf();
        b.text = s.str();
    }
    b.skip_decode = std::getenv("FLORIVEX_BENCH_NO_DECODE") != nullptr;
    // A LOADS argument that is not a number gives 0 from atoi and is raised to 1.
    if (argc > 3) b.loads = std::max(1, std::atoi(argv[3]));

    // The widget's own web context and view settings.
    const auto context_holder = host::gtk::make_web_context("florivex-scene-bench");
    WebKitWebContext* context = context_holder.get();
    webkit_web_context_add_path_to_sandbox(context, dir.c_str(), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    for (const Row& row : kRows) {
        const auto settings = host::gtk::make_view_settings();
        WebKitUserContentManager* content = webkit_user_content_manager_new();
        WebKitUserScript* script =
            webkit_user_script_new(kStubBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
        // Only the first view takes the context; the others name it as related-view and so share
        // its web process.
        GtkWidget* view =
            b.views.empty()
                ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                          "user-content-manager", content, "settings",
                                          settings.get(), nullptr))
                : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", b.views.front(),
                                          "user-content-manager", content, "settings",
                                          settings.get(), nullptr));
        g_object_unref(content);
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &clear);
        b.views.push_back(WEBKIT_WEB_VIEW(view));
        // The handler is connected before load_uri so no LOAD_FINISHED event can be missed.
        g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &b);

        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_widget_set_size_request(window, row.width, row.height);
        gtk_window_move(GTK_WINDOW(window), row.x, row.y);
        gtk_container_add(GTK_CONTAINER(window), view);
        gtk_widget_show_all(window);
        const std::string uri = "file://" + dir + "/index.html?type=" + row.type;
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
    }
    g_timeout_add_seconds(120, give_up, &b);
    gtk_main();
    // A failure, or a loop that ended without finishing any load, gives exit status 1 with no
    // report.
    if (b.failed || b.maxima.empty()) return 1;

    std::printf("engine: WebKitGTK %u.%u.%u\nloads (slowest page of each):", webkit_get_major_version(),
                webkit_get_minor_version(), webkit_get_micro_version());
    for (double ms : b.maxima) std::printf(" %.1f", ms);
    std::printf("\nmedian per page:");
    for (std::size_t k = 0; k < kRows.size(); ++k)
        std::printf(" %s %.1f ms", kRows[k].type, median(b.per_page[k]));
    // Both limits must hold: a median of 21.3 ms with a first load of 180 ms is "met", while the
    // same median with a first load of 210 ms is "NOT met".
    const double first = b.maxima.front(), typical = median(b.maxima);
    std::printf("\nfirst load: %.1f ms\nmedian time to three drawn scenes: %.1f ms "
                "(target <= 25 ms, first load <= 200 ms: %s)\n",
                first, typical, typical <= 25 && first <= 200 ? "met" : "NOT met");
    return 0;
}
