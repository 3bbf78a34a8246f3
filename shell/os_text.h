// Text helpers shared by the shell: the operating system's error texts and
// UTF-8 checks and repairs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace shell {

// The system's message for `code` followed by " (os error <code>)".
std::string os_error_text(int code);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed part replaced by U+FFFD, one replacement
// per maximal ill-formed subsequence.
std::string repair_utf8(std::string_view bytes);

// A path as text, repaired as above.
std::string path_text(const std::filesystem::path& path);

}  // namespace shell
