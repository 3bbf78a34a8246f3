// Which windows draw an arrangement text. Each window's page parses the text
// and checks the piece it draws before it clears its scene; what it refuses
// leaves the scene as it was. This is the same rule on the native side, so
// that the shell knows what every window shows without asking the pages.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

// The text read the way the pages' engine reads it (JSON.parse), or nothing
// when no page draws it: not JSON there, or null. The value keeps what the
// pages' checks look at: keys, types, emptiness. Every number in it is 0 or
// 1, by whether the engine reads it as zero.
std::optional<nlohmann::json> parse_arrangement(std::string_view text);

// Whether the page drawing `piece` ("vase", "stuffie" or "card"; any other
// name draws none of them) draws the parsed arrangement `data`, rather than
// keeping its scene.
bool piece_accepts(std::string_view piece, const nlohmann::json& data);

}  // namespace shell
