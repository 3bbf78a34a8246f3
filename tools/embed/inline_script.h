// Finds the page's one inline script and the policy source that admits it.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace embed {

struct InlineScript {
    std::string_view text;  // exactly the bytes between the tags
};

struct BuildError {
    std::string message;
};

// The page's only inline script element (one without a src attribute), or an
// error when there is none or more than one.
std::variant<InlineScript, BuildError> find_inline_script(std::string_view page);

// "'sha256-" + Base64 of the SHA-256 digest of `text` + "'".
std::string script_hash_source(std::string_view text);

}  // namespace embed
