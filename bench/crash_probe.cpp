// Kills a web process and watches an area of the screen come back:
//
//   crash_probe --area X,Y,W,H [--point X,Y]... [--timeout MS] --kill PID
//
// The area is read from the X server once before the kill (what it showed)
// and then every 2 ms. "Changed" is the first moment at which more than 5 %
// of its pixels differ from before; "points" the first moment after that at
// which every given point shows again what it showed before; "restored" the
// first moment after the change at which less than 0.5 % of the pixels
// differ (a channel counts as differing by more than 20 of 255). One line on
// standard output:
//
//   changed_ms=... points_ms=... restored_ms=...
//
// with "none" for a moment that did not come within the time limit.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Point {
    int x = 0, y = 0;
};

struct Options {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    std::vector<Point> points;
    int timeout_ms = 60000;
    pid_t kill = 0;
};

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "crash_probe: %s\nusage: crash_probe --area X,Y,W,H [--point X,Y]... [--timeout MS] --kill PID\n",
                 why.c_str());
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) usage(arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--area") {
            if (std::sscanf(value, "%d,%d,%u,%u", &o.x, &o.y, &o.width, &o.height) != 4) usage("bad --area");
        } else if (arg == "--point") {
            Point p;
            if (std::sscanf(value, "%d,%d", &p.x, &p.y) != 2) usage("bad --point");
            o.points.push_back(p);
        } else if (arg == "--timeout") {
            o.timeout_ms = std::atoi(value);
        } else if (arg == "--kill") {
            o.kill = static_cast<pid_t>(std::atol(value));
        } else {
            usage("unknown option " + arg);
        }
    }
    if (o.width == 0 || o.height == 0) usage("no --area");
    if (o.kill <= 0) usage("no --kill");
    return o;
}

bool same(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
        const long d = static_cast<long>((a >> shift) & 0xff) - static_cast<long>((b >> shift) & 0xff);
        if (d > 20 || d < -20) return false;
    }
    return true;
}

double differing_share(XImage* now, XImage* before) {
    long differing = 0;
    for (int y = 0; y < before->height; ++y)
        for (int x = 0; x < before->width; ++x)
            if (!same(XGetPixel(now, x, y), XGetPixel(before, x, y))) ++differing;
    return static_cast<double>(differing) / (static_cast<double>(before->width) * before->height);
}

std::string ms(const std::optional<double>& value) {
    if (!value) return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", *value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) usage("cannot open the display");
    Display* d = display.get();
    auto grab = [&] {
        return ImagePtr(XGetImage(d, DefaultRootWindow(d), o.x, o.y, o.width, o.height, AllPlanes, ZPixmap));
    };
    const ImagePtr before = grab();
    if (!before) usage("cannot read the area");

    const auto killed = Clock::now();
    if (::kill(o.kill, SIGKILL) != 0) usage("cannot kill " + std::to_string(o.kill));
    auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - killed).count(); };

    std::optional<double> changed, points, restored;
    while (!restored && since() < o.timeout_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const ImagePtr now = grab();
        if (!now) continue;
        const double share = differing_share(now.get(), before.get());
        if (!changed) {
            if (share > 0.05) changed = since();
            continue;
        }
        if (!points) {
            bool all = true;
            for (const Point& p : o.points)
                all = all && same(XGetPixel(now.get(), p.x - o.x, p.y - o.y),
                                  XGetPixel(before.get(), p.x - o.x, p.y - o.y));
            if (all) points = since();
        }
        if (share < 0.005) restored = since();
    }
    std::printf("changed_ms=%s points_ms=%s restored_ms=%s\n", ms(changed).c_str(), ms(points).c_str(),
                ms(restored).c_str());
    return restored ? 0 : 1;
}
