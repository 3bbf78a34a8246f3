/*
 * Compiles glob text once into tokens and matches whole labels against them. compile turns each
 * byte, run of stars or bracket set into one token and reports malformed sets as text. matches
 * walks the label and tokens together, retrying from the last run on a mismatch.
 */
#include "manifest/glob.h"

namespace manifest {

// Only compile builds patterns, and the text kept here is what text() returns and what ==
// compares.
GlobPattern::GlobPattern(std::string text) : text_(std::move(text)) {}

namespace {

// For example, "[b-a]" gives: invalid glob pattern "[b-a]" at byte 1: range end is before its
// start.
std::string describe(std::string_view pattern, std::size_t at, std::string_view what) {
    return "invalid glob pattern \"" + std::string(pattern) + "\" at byte " + std::to_string(at) +
           ": " + std::string(what);
}

}  // namespace

std::variant<GlobPattern, std::string> GlobPattern::compile(std::string_view pattern) {
    GlobPattern compiled{std::string(pattern)};
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        Token token;
        if (c == '?') {
            token.kind = Token::Kind::any_byte;
            ++i;
        } else if (c == '*') {
            token.kind = Token::Kind::any_run;
            while (i < pattern.size() && pattern[i] == '*') ++i;  // "**" is one run
        } else if (c == '[') {
            const std::size_t open = i;
            token.kind = Token::Kind::set;
            ++i;
            // The negation mark counts only directly after the bracket, so in [a!] the ! is a
            // plain member.
            if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
                token.negated = true;
                ++i;
            }
            const std::size_t first = i;
            bool closed = false;
            while (i < pattern.size()) {
                // A ] in the first member position is a member, so []a] holds ] and a.
                if (pattern[i] == ']' && i != first) {
                    closed = true;
                    ++i;
                    break;
                }
                const char low = pattern[i];
                // A range needs a following - and an end other than ], so [a-] holds a and - as
                // single members.
                if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
                    const char high = pattern[i + 2];
                    // Bounds compare as unsigned bytes, so bytes of 128 and above sort after
                    // ASCII.
                    if (static_cast<unsigned char>(high) < static_cast<unsigned char>(low))
                        return describe(pattern, i, "range end is before its start");
                    token.ranges.emplace_back(low, high);
                    i += 3;
                } else {
                    token.ranges.emplace_back(low, low);
                    ++i;
                }
            }
            // The error points at the opening bracket, not at the end of the pattern.
            if (!closed) return describe(pattern, open, "unclosed character set \"[\"");
        } else {
            token.byte = c;
            ++i;
        }
        compiled.tokens_.push_back(std::move(token));
    }
    return compiled;
}

bool GlobPattern::token_matches(const Token& token, char c) {
    switch (token.kind) {
        case Token::Kind::literal:
            return token.byte == c;
        case Token::Kind::any_byte:
            return true;
        case Token::Kind::set: {
            const auto u = static_cast<unsigned char>(c);
            bool in = false;
            for (const auto& [low, high] : token.ranges) {
                if (static_cast<unsigned char>(low) <= u && u <= static_cast<unsigned char>(high)) {
                    in = true;
                    break;
                }
            }
            // A negated set flips the membership result.
            return in != token.negated;
        }
        case Token::Kind::any_run:
            break;
    }
    return false;
}

bool GlobPattern::matches(std::string_view label) const {
    // Greedy scan that remembers the last run: on a mismatch the run takes
    // one more byte and the scan resumes after it. Linear in practice,
    // O(label x pattern) at worst.
    std::size_t t = 0, s = 0;
    // run_token equals the token count while no run has been seen, which makes any mismatch final.
    std::size_t run_token = tokens_.size(), run_start = 0;
    while (s < label.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) {
            run_token = t++;
            run_start = s;
        } else if (t < tokens_.size() && token_matches(tokens_[t], label[s])) {
            ++t;
            ++s;
        } else if (run_token != tokens_.size()) {
            // For example, with a*b on axb the run starts empty at x and b fails there. The run
            // then takes x, and b matches the last byte.
            t = run_token + 1;
            s = ++run_start;
        } else {
            return false;
        }
    }
    while (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) ++t;
    // Trailing runs match empty; an empty pattern matches only the empty label.
    return t == tokens_.size();
}

}  // namespace manifest
