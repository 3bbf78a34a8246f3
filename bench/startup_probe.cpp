// Starts a program on the current X display and watches it come up:
//
//   startup_probe [--windows N] [--point X,Y]... [--pss-after MS] [--cpu-over MS] [--timeout MS]
//                 -- PROGRAM [ARGS...]
//
// "Painted" is the moment at which the program has N viewable top-level
// windows (by _NET_WM_PID) and every given screen point differs both from
// what the screen showed there before the start and from black (what a
// transparent window that has drawn nothing yet shows without a
// compositor). PSS_AFTER ms after the start the Pss of the program and all
// its descendants is summed from /proc/PID/smaps_rollup; with --cpu-over,
// the processor time the tree then spends over the next MS ms is taken from
// the scheduler's counts, as a percentage of one core. Then the whole tree is
// ended. One line on standard output:
//
//   windows_ms=... pixels_ms=... painted_ms=... pss_kb=... processes=... [cpu_pct=...]
//
// Standard error gets the per-process Pss and any problem; the exit status
// is non-zero when the program did not paint in time or ended early.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Point {
    int x = 0;
    int y = 0;
};

struct Options {
    int windows = 3;
    std::vector<Point> points;
    int pss_after_ms = 5000;
    int cpu_over_ms = 0;  // 0: not measured
    int timeout_ms = 30000;
    std::vector<char*> command;  // null-terminated for execvp
};

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "startup_probe: %s\nusage: startup_probe [--windows N] [--point X,Y]... "
                 "[--pss-after MS] [--cpu-over MS] [--timeout MS] -- PROGRAM [ARGS...]\n",
                 why);
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    int i = 1;
    auto value = [&](const char* name) -> const char* {
        if (i + 1 >= argc) usage((std::string(name) + " needs a value").c_str());
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--windows") {
            o.windows = std::atoi(value("--windows"));
        } else if (arg == "--point") {
            Point p;
            if (std::sscanf(value("--point"), "%d,%d", &p.x, &p.y) != 2) usage("bad --point");
            o.points.push_back(p);
        } else if (arg == "--pss-after") {
            o.pss_after_ms = std::atoi(value("--pss-after"));
        } else if (arg == "--cpu-over") {
            o.cpu_over_ms = std::atoi(value("--cpu-over"));
        } else if (arg == "--timeout") {
            o.timeout_ms = std::atoi(value("--timeout"));
        } else {
            usage(("unknown option " + arg).c_str());
        }
    }
    for (; i < argc; ++i) o.command.push_back(argv[i]);
    if (o.command.empty()) usage("no program given");
    o.command.push_back(nullptr);
    return o;
}

// The bounding rectangle of the points, read from the screen in one request.
struct Area {
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
};

Area bounds(const std::vector<Point>& points) {
    Area a{points[0].x, points[0].y, 1, 1};
    int right = a.x, bottom = a.y;
    for (const Point& p : points) {
        a.x = std::min(a.x, p.x);
        a.y = std::min(a.y, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    a.width = static_cast<unsigned>(right - a.x + 1);
    a.height = static_cast<unsigned>(bottom - a.y + 1);
    return a;
}

std::vector<unsigned long> read_pixels(Display* d, const std::vector<Point>& points) {
    std::vector<unsigned long> out;
    if (points.empty()) return out;
    const Area a = bounds(points);
    ImagePtr image(XGetImage(d, DefaultRootWindow(d), a.x, a.y, a.width, a.height, AllPlanes, ZPixmap));
    if (!image) return out;
    for (const Point& p : points) out.push_back(XGetPixel(image.get(), p.x - a.x, p.y - a.y));
    return out;
}

bool near_black(unsigned long pixel) {
    const unsigned long r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    return r < 16 && g < 16 && b < 16;
}

bool pixels_painted(const std::vector<unsigned long>& now, const std::vector<unsigned long>& before) {
    if (now.size() != before.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] == before[i] || near_black(now[i])) return false;
    return true;
}

std::optional<long> window_pid(Display* d, Window w, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success)
        return std::nullopt;
    std::optional<long> pid;
    if (data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Viewable windows carrying the pid, searched down to the window manager's
// frames' children.
int viewable_windows_of(Display* d, Window w, long pid, Atom pid_atom, int depth) {
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root_return, &parent, &children, &count)) return 0;
    std::unique_ptr<Window, int (*)(void*)> holder(children, XFree);
    int found = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
        if (window_pid(d, children[i], pid_atom) == pid && attrs.width > 1 && attrs.height > 1)
            ++found;
        else if (depth > 1)
            found += viewable_windows_of(d, children[i], pid, pid_atom, depth - 1);
    }
    return found;
}

// Windows can vanish between listing and asking; such errors are expected.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> out;
    // Every thread keeps its own list of the children it started.
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::istringstream list(read_file((task.path() / "children").string()));
        for (pid_t child = 0; list >> child;) out.push_back(child);
    }
    return out;
}

std::vector<pid_t> tree_of(pid_t root) {
    std::vector<pid_t> out{root};
    for (std::size_t i = 0; i < out.size(); ++i)
        for (pid_t child : children_of(out[i])) out.push_back(child);
    return out;
}

long pss_kb(pid_t pid) {
    std::istringstream in(read_file("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    for (std::string line; std::getline(in, line);) {
        long kb = 0;
        if (std::sscanf(line.c_str(), "Pss: %ld kB", &kb) == 1) return kb;
    }
    return 0;
}

std::string comm_of(pid_t pid) {
    std::string name = read_file("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// Time each thread of the tree has run so far, in nanoseconds, by thread
// id (the scheduler's own count, finer than the clock ticks of
// /proc/PID/stat).
std::map<pid_t, long long> thread_times(pid_t root) {
    std::map<pid_t, long long> out;
    for (pid_t p : tree_of(root)) {
        std::error_code ec;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(p) + "/task", ec)) {
            std::istringstream in(read_file((task.path() / "schedstat").string()));
            long long ns = 0;
            if (in >> ns) out[static_cast<pid_t>(std::atol(task.path().filename().c_str()))] = ns;
        }
    }
    return out;
}

// Percentage of one core the tree of `root` spends over `span`: threads
// that start meanwhile count from zero; those that end meanwhile are left
// out.
double tree_cpu_percent(pid_t root, std::chrono::milliseconds span) {
    const std::map<pid_t, long long> before = thread_times(root);
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const std::map<pid_t, long long> after = thread_times(root);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    long long spent = 0;
    for (const auto& [tid, ns] : after) {
        const auto it = before.find(tid);
        spent += ns - (it == before.end() ? 0 : it->second);
    }
    return 100.0 * static_cast<double>(spent) / 1e9 / seconds;
}

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the program and everything it started; waits (bounded) until gone.
void end_tree(pid_t root) {
    std::set<pid_t> known;
    for (pid_t p : tree_of(root)) known.insert(p);
    ::kill(-root, SIGTERM);
    ::kill(root, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (waitpid(root, &status, WNOHANG) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(root, &status, WNOHANG) == 0) {
        ::kill(-root, SIGKILL);
        ::kill(root, SIGKILL);
        waitpid(root, &status, 0);
    }
    known.erase(root);
    // Children re-parented away from the program keep their pids until they
    // notice their parent is gone; give them a moment, then force them.
    const auto grace = Clock::now() + std::chrono::seconds(3);
    auto any_alive = [&] {
        return std::any_of(known.begin(), known.end(), [](pid_t p) { return alive(p); });
    };
    while (any_alive() && Clock::now() < grace)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (pid_t p : known)
        if (alive(p)) ::kill(p, SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    XSetErrorHandler(ignore_x_errors);
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    Display* d = display.get();
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    const std::vector<unsigned long> before = read_pixels(d, options.points);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup_probe: fork");
        return 2;
    }
    if (pid == 0) {
        setpgid(0, 0);
        dup2(STDERR_FILENO, STDOUT_FILENO);  // keep our own output clean
        execvp(options.command[0], options.command.data());
        std::perror("startup_probe: exec");
        _exit(127);
    }
    setpgid(pid, pid);

    std::optional<double> windows_ms, pixels_ms;
    const auto deadline = start + std::chrono::milliseconds(options.timeout_ms);
    int status = 0;
    bool ended = false;
    while (!(windows_ms && pixels_ms) && Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (!windows_ms &&
            viewable_windows_of(d, DefaultRootWindow(d), pid, pid_atom, 3) >= options.windows)
            windows_ms = ms_since(start);
        if (!pixels_ms && pixels_painted(read_pixels(d, options.points), before))
            pixels_ms = ms_since(start);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended) {
        std::fprintf(stderr, "startup_probe: %s ended early (status %d)\n", options.command[0], status);
        return 1;
    }
    if (!(windows_ms && pixels_ms)) {
        std::fprintf(stderr, "startup_probe: %s did not paint within %d ms (windows %s, pixels %s)\n",
                     options.command[0], options.timeout_ms, windows_ms ? "yes" : "no",
                     pixels_ms ? "yes" : "no");
        end_tree(pid);
        return 1;
    }

    std::this_thread::sleep_until(start + std::chrono::milliseconds(options.pss_after_ms));
    long total = 0;
    const std::vector<pid_t> tree = tree_of(pid);
    for (pid_t p : tree) {
        const long kb = pss_kb(p);
        std::fprintf(stderr, "  pid %d %-20s Pss %ld kB\n", p, comm_of(p).c_str(), kb);
        total += kb;
    }
    std::optional<double> cpu;
    if (options.cpu_over_ms > 0)
        cpu = tree_cpu_percent(pid, std::chrono::milliseconds(options.cpu_over_ms));
    end_tree(pid);

    std::printf("windows_ms=%.1f pixels_ms=%.1f painted_ms=%.1f pss_kb=%ld processes=%zu",
                *windows_ms, *pixels_ms, std::max(*windows_ms, *pixels_ms), total, tree.size());
    if (cpu) std::printf(" cpu_pct=%.2f", *cpu);
    std::printf("\n");
    return 0;
}
