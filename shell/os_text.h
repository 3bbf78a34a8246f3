// Text helpers shared by the shell: the operating system's error texts and
// UTF-8 checks and repairs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/utf8_text.h"

namespace shell {

// The system's message for `code` followed by " (os error <code>)".
std::string os_error_text(int code);

using host::is_valid_utf8;
using host::repair_utf8;

// A path as text, repaired as above.
std::string path_text(const std::filesystem::path& path);

}  // namespace shell
