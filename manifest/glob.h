// Glob patterns for window and web-view labels: a pattern matches the whole
// label, case-sensitively; "*", "?", "[...]" sets and "**" are special.
#pragma once

#include <string>
#include <string_view>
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
    struct Token;
    explicit GlobPattern(std::string text);
    std::string text_;
    std::vector<std::variant<char, std::string>> tokens_;  // filled by compile()
};

}  // namespace manifest
