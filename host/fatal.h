// Fatal errors: one report on standard error, then the process ends.
#pragma once

#include <string_view>

namespace host {

// The exit code of a fatal report.
inline constexpr int kFatalExitCode = 1;

// Writes "florivex: fatal error: <what>" to standard error and ends the
// process with kFatalExitCode through end_process.
[[noreturn]] void fatal(std::string_view what);

}  // namespace host
