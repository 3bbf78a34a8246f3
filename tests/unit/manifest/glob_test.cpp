/*
 * Tests GlobPattern. compile returns either a pattern or an error string, matches tests a whole
 * label, and patterns compare by their source text. The cases cover *, ?, bracket sets with ranges
 * and negation, and malformed sets.
 */
#include <gtest/gtest.h>

#include "manifest/glob.h"

namespace manifest {
namespace {

// On a compile error this records a non-fatal failure and returns the pattern for "", which
// matches only the empty label, so the remaining cases still run.
GlobPattern compiled(std::string_view text) {
    auto result = GlobPattern::compile(text);
    if (auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << "pattern " << text << " failed: " << *error;
        return std::get<GlobPattern>(GlobPattern::compile(""));
    }
    return std::get<GlobPattern>(std::move(result));
}

TEST(GlobPattern, MatchesWholeLabelsCaseSensitively) {
    struct Case {
        std::string_view pattern, label;
        bool matches;
    };
    // '*' also spans '/', '?' needs exactly one character, '!' and '^' both negate a set, a ']'
    // first in a set and a '-' last are literal, and ranges keep case.
    const Case cases[] = {
        {"vase", "vase", true},      {"vase", "Vase", false},     {"vase", "vas", false},
        {"vase", "vases", false},    {"vase", "", false},         {"", "", true},
        {"", "a", false},            {"*", "", true},             {"*", "any label", true},
        {"v*e", "vase", true},       {"v*e", "vasex", false},     {"*e*", "stuffie", true},
        {"**", "a/b", true},         {"a**b", "ab", true},        {"?", "", false},
        {"?", "a", true},            {"??", "a", false},          {"c?rd", "card", true},
        {"[cv]ase", "vase", true},   {"[cv]ase", "base", false},  {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},     {"[!a-c]x", "dx", true},     {"[^a-c]x", "ax", false},
        {"[]]", "]", true},          {"[a-]", "-", true},         {"[a-]", "b", false},
        {"[*]", "*", true},          {"[*]", "x", false},         {"[!]]", "a", true},
        {"[!]]", "]", false},        {"[A-Z]ase", "vase", false}, {"*a*b", "xaxxb", true},
        {"*ab", "aab", true},        {"a*a*a", "aaa", true},      {"a*a*a", "aa", false},
        {"*card", "stuffie-card", true}, {"card*", "car", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compiled(c.pattern).matches(c.label), c.matches)
            << "pattern \"" << c.pattern << "\" label \"" << c.label << "\"";
    }
}

TEST(GlobPattern, BadSetsFailToCompileWithADescription) {
    // An unclosed '[' fails, "[]" fails too because its ']' is literal, and so does a reversed
    // range; each error must contain the pattern text.
    for (std::string_view bad : {"[abc", "[", "vase[", "[!", "[]", "[z-a]"}) {
        auto result = GlobPattern::compile(bad);
        const auto* error = std::get_if<std::string>(&result);
        ASSERT_NE(error, nullptr) << bad;
        EXPECT_NE(error->find(std::string(bad)), std::string::npos) << *error;
    }
}

TEST(GlobPattern, KeepsItsTextAndComparesByIt) {
    EXPECT_EQ(compiled("st?ff[i]e").text(), "st?ff[i]e");
    EXPECT_EQ(compiled("card"), compiled("card"));
    EXPECT_FALSE(compiled("card") == compiled("vase"));
}

}  // namespace
}  // namespace manifest
