// A small parser for semantic versions: major.minor.patch[-pre][+build].
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "manifest/settings.h"

namespace manifest {

// Parses a version in the strict form: three decimal numbers without leading
// zeros, then optionally "-" and dot-separated pre-release identifiers
// (letters, digits, "-"; numeric ones without leading zeros), then optionally
// "+" and dot-separated build identifiers (letters, digits, "-"). Nothing may
// surround the version. On failure: a description of what is wrong.
std::variant<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace manifest
