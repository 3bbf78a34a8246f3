#include "host/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

void fatal(std::string_view what) {
    std::string line = "florivex: fatal error: ";
    line.append(what);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::_Exit(kFatalExitCode);
}

}  // namespace host
