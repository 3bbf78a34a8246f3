// The binary's own open(): it runs before the C library's (or a sanitizer's)
// and hands every call on to it.
#undef _FORTIFY_SOURCE  // the checked open of the C headers is an inline function

#include "swap_on_open.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

std::string swap_path;
std::string swap_replacement;
std::atomic<bool> armed{false};
std::atomic<bool> done{false};

}  // namespace

namespace shell_test {

void swap_on_open(const std::string& path, const std::string& replacement) {
    armed = false;
    swap_path = path;
    swap_replacement = replacement;
    done = false;
    armed = true;
}

bool swapped_on_open() { return done; }

}  // namespace shell_test

extern "C" int open(const char* file, int flags, ...) {
    int mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, int);
        va_end(args);
    }
    if (armed && swap_path == file && armed.exchange(false)) {
        done = std::rename(swap_replacement.c_str(), swap_path.c_str()) == 0;
    }
    using Open = int (*)(const char*, int, ...);
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    return next(file, flags, mode);
}
