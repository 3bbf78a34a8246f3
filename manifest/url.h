// A small parser for the absolute URLs of the built-in configuration.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "manifest/settings.h"

namespace manifest {

// Parses "scheme://host[:port][/path]". The scheme is letters, digits, "+",
// "-" and "." after a leading letter, kept in lower case; the host is a
// non-empty name without "/", ":", "?", "#", "@" or blanks, kept in lower
// case; the port is a decimal number up to 65535; the path is everything from
// the first "/" after the host and defaults to "/". User information, queries
// and fragments are not accepted. On failure: a description of what is wrong.
std::variant<Url, std::string> parse_url(std::string_view text);

}  // namespace manifest
