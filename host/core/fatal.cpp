/*
 * Writes one prefixed line to stderr and ends the process with the fatal exit code.
 */
#include "host/fatal.h"

#include <cstdio>
#include <string>

#include "host/end_process.h"

namespace host {

void fatal(std::string_view what) {
    std::string line = "florivex: fatal error: ";
    line.append(what);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    end_process(kFatalExitCode);
}

}  // namespace host
