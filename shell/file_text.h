// Reading a whole file as UTF-8 text, shared by the page command and the
// arrangement loader.
#pragma once

#include <string>

#include "host/result.h"

namespace shell {

inline constexpr const char* kNotUtf8Text = "stream did not contain valid UTF-8";

// The file's whole text, unchanged (a byte-order mark stays). The error is
// the system's message with its code for an OS failure (a directory gives
// EISDIR from the read), or kNotUtf8Text.
host::Result<std::string> read_utf8_file(const std::string& path);

}  // namespace shell
