// Glob patterns for window and web-view labels: a pattern matches the whole
// label, case-sensitively; "*", "?", "[...]" sets and "**" are special.
//
//   ?        any one byte
//   * or **  any run of bytes, the empty run included (labels have no
//            separators, so the two forms mean the same)
//   [abc]    one byte of the set; ranges as in [a-z]; [!...] or [^...]
//            negates; a "]" right after the opening bracket (or its "!"/"^")
//            and a "-" at either end of the set stand for themselves
//
// Every other byte, the brackets' contents included, stands for itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace manifest {

class GlobPattern {
public:
    // The compiled pattern, or the parser's description of what is wrong.
    static std::variant<GlobPattern, std::string> compile(std::string_view pattern);

    bool matches(std::string_view label) const;
    const std::string& text() const { return text_; }

    bool operator==(const GlobPattern& other) const { return text_ == other.text_; }

private:
    struct Token {
        enum class Kind { literal, any_byte, any_run, set };
        Kind kind = Kind::literal;
        char byte = 0;                                // literal
        bool negated = false;                         // set
        std::vector<std::pair<char, char>> ranges;    // set, inclusive bounds
    };
    explicit GlobPattern(std::string text);
    static bool token_matches(const Token& token, char c);
    std::string text_;
    std::vector<Token> tokens_;  // filled by compile()
};

}  // namespace manifest
