/*
 * Checks and repairs UTF-8 by walking the text one sequence at a time with sequence_at, which
 * sorts the lead byte and checks each continuation byte. is_valid_utf8 stops at the first bad
 * sequence. repair_utf8 copies each good sequence and puts one U+FFFD in place of each maximal bad
 * prefix, then steps past that prefix.
 */
#include "host/utf8_text.h"

#include <cstdint>

namespace host {

namespace {

// The length of the well-formed sequence at `pos`, or the length of the
// maximal prefix of one (at least 1) as a negative number.
int sequence_at(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return 1;

    int need = 0;
    // Only the first continuation byte is narrowed. For E0 it must be A0..BF, so the overlong E0
    // 80 80 fails at i = 1 and gives -1.
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead == 0xE0) {
        need = 2, lo = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        need = 2;
    } else if (lead == 0xED) {
        need = 2, hi = 0x9F;  // no surrogates
    } else if (lead == 0xF0) {
        need = 3, lo = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        need = 3;
    } else if (lead == 0xF4) {
        need = 3, hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return -1;
    }

    for (int i = 1; i <= need; ++i) {
        const std::size_t at = pos + static_cast<std::size_t>(i);
        // A sequence cut off by the end counts only the bytes it had: a trailing E2 82 gives -2.
        if (at >= s.size()) return -i;
        const std::uint8_t b = byte(at);
        const bool fits = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!fits) return -i;
    }
    return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const int n = sequence_at(bytes, pos);
        if (n < 0) return false;
        pos += static_cast<std::size_t>(n);
    }
    return true;
}

std::string repair_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const int n = sequence_at(bytes, pos);
        if (n > 0) {
            out.append(bytes.substr(pos, static_cast<std::size_t>(n)));
            pos += static_cast<std::size_t>(n);
        } else {
            out.append("\xEF\xBF\xBD");
            // -n is always at least 1, so the loop always moves on.
            pos += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

}  // namespace host
