// A foreign window dragged across the screen, for bench/foreign_drag.sh:
//
//   window_mover [SECONDS]   (default 10)
//
// Maps a plain managed top-level window of 300 x 200 titled "window_mover",
// waits until the window manager has mapped it and prints "mapped"; then
// moves it 60 times a second for SECONDS seconds along a path that sweeps
// the screen from left to right and back every 5 s while it swings up and
// down, over and past the widget's three windows (x 1220-1900, y 470-1020).
// Each move is a configure request that a reparenting window manager answers
// by moving the window's frame: a configure notice on the root, as a drag
// is. The moves keep an absolute schedule, so a late one does not slow the
// rest. Last line: "moves=N seconds=S", the moves made and the time taken.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace {

constexpr int rate = 60;  // moves a second
constexpr unsigned width = 300, height = 200;

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// Where the window's top left corner is `t` seconds into the drag, on a
// 1920 x 1080 screen: x sweeps 0 -> 1620 -> 0 every 5 s, y swings between
// 360 and 880 every 1.5 s.
struct Point {
    int x = 0, y = 0;
};

Point position_at(double t) {
    const double phase = std::fmod(t / 5.0, 1.0);
    return {static_cast<int>(std::lround(1620.0 * (1.0 - std::fabs(2.0 * phase - 1.0)))),
            static_cast<int>(std::lround(620.0 + 260.0 * std::sin(2.0 * std::numbers::pi * t / 1.5)))};
}

timespec plus_ns(timespec at, long long ns) {
    ns += at.tv_nsec;
    at.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
    at.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return at;
}

double seconds_between(const timespec& a, const timespec& b) {
    return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (argc > 2 || seconds <= 0) {
        std::fprintf(stderr, "usage: window_mover [SECONDS]\n");
        return 2;
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "window_mover: cannot open the display\n");
        return 1;
    }
    Display* d = display.get();
    const int screen = DefaultScreen(d);
    const Point first = position_at(0);
    // Destroyed with the connection.
    const Window window = XCreateSimpleWindow(d, RootWindow(d, screen), first.x, first.y, width, height, 0,
                                              BlackPixel(d, screen), WhitePixel(d, screen));
    XStoreName(d, window, "window_mover");
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = first.x, hints.y = first.y;
    hints.width = width, hints.height = height;
    XSetWMNormalHints(d, window, &hints);
    XSelectInput(d, window, StructureNotifyMask);
    XMapWindow(d, window);
    XEvent event;
    do XNextEvent(d, &event);
    while (event.type != MapNotify);
    std::printf("mapped\n");
    std::fflush(stdout);

    constexpr long long period_ns = 1'000'000'000LL / rate;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    int moves = 0;
    for (; moves < seconds * rate; ++moves) {
        const timespec due = plus_ns(start, (moves + 1) * period_ns);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
        }
        const Point at = position_at(static_cast<double>(moves + 1) / rate);
        XMoveWindow(d, window, at.x, at.y);
        XSync(d, True);  // the window's own configure notices are of no use here
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::printf("moves=%d seconds=%.3f\n", moves, seconds_between(start, end));
}
