// UTF-8 checks and repairs.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed part replaced by U+FFFD, one replacement
// per maximal ill-formed subsequence.
std::string repair_utf8(std::string_view bytes);

}  // namespace host
