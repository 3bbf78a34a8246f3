/*
 * Parses semantic versions by splitting off the build part at the first "+", then the pre-release
 * part at the first "-" of what remains, then reading three dot-separated numbers from the core,
 * and only after that checking the identifier lists. Any failure returns a message that quotes the
 * whole input and names the first problem found.
 */
#include "manifest/semantic_version.h"

#include <limits>
#include <optional>

namespace manifest {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::string failure(std::string_view text, std::string_view what) {
    return "invalid semantic version \"" + std::string(text) + "\": " + std::string(what);
}

// A version number; nullopt when it is empty, not all digits, has a leading
// zero or does not fit 64 bits.
std::optional<std::uint64_t> number(std::string_view digits) {
    // A lone "0" passes, while "01" fails.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (!is_digit(c)) return std::nullopt;
        const auto d = static_cast<std::uint64_t>(c - '0');
        // The test comes before the multiply, since value * 10 + d fits only when value ≤ (max −
        // d) / 10: 1844674407370955161 followed by 5 gives exactly the maximum, and followed by 6
        // it fails.
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

// Checks dot-separated identifiers; numeric ones may not have leading zeros
// when `numeric_rule` is set (pre-release identifiers).
std::optional<std::string_view> identifiers_error(std::string_view part, bool numeric_rule) {
    std::size_t start = 0;
    while (true) {
        const auto dot = part.find('.', start);
        const auto id = part.substr(start, dot == std::string_view::npos ? part.npos : dot - start);
        // An empty part, or a leading, trailing or doubled dot, yields an empty identifier here,
        // so "1.2.3-" fails.
        if (id.empty()) return "empty identifier";
        bool all_digits = true;
        for (char c : id) {
            if (!is_identifier_char(c)) return "invalid character in identifier";
            all_digits = all_digits && is_digit(c);
        }
        if (numeric_rule && all_digits && id.size() > 1 && id[0] == '0')
            return "numeric identifier with a leading zero";
        if (dot == std::string_view::npos) return std::nullopt;
        start = dot + 1;
    }
}

}  // namespace

std::variant<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
    auto core = text;
    std::string_view build, pre;
    bool has_build = false, has_pre = false;
    // Splitting at "+" first keeps any "-" in build metadata inside it (1.0.0+a-b), and the first
    // "-" of the rest starts the pre-release, so 1.0.0-rc-1 has pre-release "rc-1".
    if (const auto plus = core.find('+'); plus != std::string_view::npos) {
        build = core.substr(plus + 1);
        core = core.substr(0, plus);
        has_build = true;
    }
    if (const auto dash = core.find('-'); dash != std::string_view::npos) {
        pre = core.substr(dash + 1);
        core = core.substr(0, dash);
        has_pre = true;
    }

    std::uint64_t parts[3] = {};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const auto dot = core.find('.', start);
        if ((i < 2) == (dot == std::string_view::npos))
            return failure(text, "expected three numbers separated by \".\"");
        const auto field = core.substr(start, dot == std::string_view::npos ? core.npos : dot - start);
        const auto value = number(field);
        if (!value) return failure(text, "invalid version number \"" + std::string(field) + "\"");
        parts[i] = *value;
        // After the third field, npos + 1 wraps start to 0, which is harmless because the loop
        // ends.
        start = dot + 1;
    }

    if (has_pre) {
        if (const auto error = identifiers_error(pre, true))
            return failure(text, "pre-release: " + std::string(*error));
    }
    if (has_build) {
        if (const auto error = identifiers_error(build, false))
            return failure(text, "build metadata: " + std::string(*error));
    }
    // An empty pre-release or build part has already failed, so an empty string here means the
    // part was absent, as SemanticVersion expects.
    return SemanticVersion{parts[0], parts[1], parts[2], std::string(pre), std::string(build)};
}

}  // namespace manifest
