/*
 * Ends the process at once, after flushing the standard C streams.
 */
#include "host/end_process.h"

#include <cstdio>

#include <unistd.h>

namespace host {

void end_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

}  // namespace host
