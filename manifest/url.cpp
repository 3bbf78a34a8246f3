/*
 * Parses absolute URLs piece by piece: the scheme up to the first ":", a required "//", the
 * authority up to the next "/", split at its first ":" into host and port, and the rest as the
 * path. Scheme and host are lower-cased as they are copied, and the first problem ends the parse
 * with a message quoting the input.
 */
#include "manifest/url.h"

#include <cctype>

namespace manifest {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string failure(std::string_view text, std::string_view what) {
    return "invalid URL \"" + std::string(text) + "\": " + std::string(what);
}

}  // namespace

std::variant<Url, std::string> parse_url(std::string_view text) {
    Url url;
    const auto colon = text.find(':');
    // Ruling out colon == 0 keeps the scheme non-empty, so reading scheme[0] below is in range.
    if (colon == std::string_view::npos || colon == 0) return failure(text, "missing scheme");
    const auto scheme = text.substr(0, colon);
    if (!is_alpha(scheme[0])) return failure(text, "scheme must begin with a letter");
    for (char c : scheme) {
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.')
            return failure(text, "invalid character in scheme");
        url.scheme.push_back(lower(c));
    }
    auto rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) return failure(text, "missing \"//\" after the scheme");
    rest.remove_prefix(2);

    const auto path_at = rest.find('/');
    // Without a "/", the whole remainder is the authority and the path becomes "/" at the end.
    const auto authority = rest.substr(0, path_at);
    const auto path = path_at == std::string_view::npos ? std::string_view{} : rest.substr(path_at);

    // Only the first ":" splits host from port, so in "localhost:80:81" the second ":" lands among
    // the digits and fails as an invalid port.
    const auto port_at = authority.find(':');
    const auto host = authority.substr(0, port_at);
    if (host.empty()) return failure(text, "empty host");
    for (char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '?' || c == '#' || c == '@' || c == '[' || c == ']' || std::isspace(u) ||
            u < 0x20 || u == 0x7F)
            return failure(text, "invalid character in host");
        url.host.push_back(lower(c));
    }
    if (port_at != std::string_view::npos) {
        const auto digits = authority.substr(port_at + 1);
        if (digits.empty()) return failure(text, "empty port");
        std::uint32_t port = 0;
        for (char c : digits) {
            if (!is_digit(c)) return failure(text, "invalid port number");
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
            // Checking after each digit bounds the 32-bit accumulator at 65535 * 10 + 9 before
            // rejection; "65536" fails on its last digit.
            if (port > 65535) return failure(text, "port number out of range");
        }
        url.port = static_cast<std::uint16_t>(port);
    }
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '?' || c == '#') return failure(text, "queries and fragments are not supported");
        if (std::isspace(u) || u < 0x20 || u == 0x7F) return failure(text, "invalid character in path");
    }
    url.path = path.empty() ? "/" : std::string(path);
    return url;
}

}  // namespace manifest
