#include "shell/acceptance.h"

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace shell {

namespace {

using nlohmann::json;

// The vase has twelve flower slots; flowers past them are never looked at.
constexpr std::size_t kFlowerSlots = 12;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of four hex digits at the start of `s`, or -1.
long hex4(std::string_view s) {
    if (s.size() < 4) return -1;
    long value = 0;
    for (const char c : s.substr(0, 4)) {
        int digit = 0;
        if (is_digit(c)) {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

bool is_high_surrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of the JSON number at the start of `s`, or 0.
std::size_t number_length(std::string_view s) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && is_digit(s[i])) ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return 0;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return 0;
    }
    return i;
}

bool in_number_run(char c) { return is_digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Whether the engine reads the JSON number `token` as zero: it rounds to the
// nearest double, so a number too small for one is zero and one too large is
// Infinity. Read in the "C" locale whatever the program's locale is.
bool reads_as_zero(const std::string& token) {
    struct FreeLocale {
        void operator()(locale_t locale) const { freelocale(locale); }
    };
    static const std::unique_ptr<std::remove_pointer_t<locale_t>, FreeLocale> c_locale{
        newlocale(LC_NUMERIC_MASK, "C", locale_t{})};
    return strtod_l(token.c_str(), nullptr, c_locale.get()) == 0.0;
}

// The text with what JSON.parse and nlohmann read differently made alike,
// for the checks' sake: a lone surrogate escape, which JSON.parse keeps as
// one code unit and nlohmann refuses, becomes \uFFFD (a text stays a text of
// the same emptiness; no key the checks look at holds one); every number
// becomes 0 or 1, so that one too large for a double (Infinity to
// JavaScript, refused by nlohmann) is read at all and the process's locale
// plays no part. Everything else is copied, so that what is not JSON stays
// not JSON: a run of number characters that is not exactly one number is
// left as it is.
std::string made_alike(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    bool in_text = false;
    while (i < text.size()) {
        const char c = text[i];
        if (in_text) {
            if (c == '"') {
                in_text = false;
            } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'u') {
                const long unit = hex4(text.substr(i + 2));
                if (is_high_surrogate(unit) && text.substr(i + 6, 2) == "\\u" &&
                    is_low_surrogate(hex4(text.substr(i + 8)))) {
                    out.append(text.substr(i, 12));
                    i += 12;
                } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
                    out.append("\\uFFFD");
                    i += 6;
                } else {
                    out.append(text.substr(i, 2));
                    i += 2;
                }
                continue;
            } else if (c == '\\' && i + 1 < text.size()) {
                out.append(text.substr(i, 2));
                i += 2;
                continue;
            }
        } else if (c == '"') {
            in_text = true;
        } else if (c == '-' || is_digit(c)) {
            std::size_t end = i;
            while (end < text.size() && in_number_run(text[end])) ++end;
            const std::string_view run = text.substr(i, end - i);
            if (number_length(run) == run.size()) {
                out.push_back(reads_as_zero(std::string(run)) ? '0' : '1');
            } else {
                out.append(run);
            }
            i = end;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// JavaScript's truthiness; nullptr is a missing key.
bool truthy(const json* value) {
    if (value == nullptr) return false;
    switch (value->type()) {
        case json::value_t::boolean:
            return value->get<bool>();
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return value->get<double>() != 0.0;
        case json::value_t::string:
            return !value->get_ref<const std::string&>().empty();
        case json::value_t::array:
        case json::value_t::object:
            return true;
        default:
            return false;
    }
}

// `data`'s member `key`; nullptr when missing, also for a value that is not
// an object, which has none of the keys.
const json* member(const json& data, const char* key) {
    if (!data.is_object()) return nullptr;
    const auto found = data.find(key);
    return found == data.end() ? nullptr : &*found;
}

enum class Picture { none, path, fault };

// What a picture reference gives the drawing: a text is the path itself, an
// object its `asset`; nothing when that is empty, a fault when it is not text.
Picture picture_of(const json* ref) {
    if (ref == nullptr) return Picture::none;
    const json* path = ref->is_string() ? ref : member(*ref, "asset");
    if (!truthy(path)) return Picture::none;
    return path->is_string() ? Picture::path : Picture::fault;
}

bool flowers_drawable(const json* flowers) {
    if (!truthy(flowers)) return true;
    if (!flowers->is_array()) return false;
    std::size_t drawn = 0;
    for (const json& entry : *flowers) {
        if (drawn == kFlowerSlots) break;
        const Picture picture = picture_of(&entry);
        if (picture == Picture::fault) return false;
        if (picture == Picture::path) ++drawn;
    }
    return true;
}

// Whether the message has a text form. String() throws for an object with a
// "toString" member of its own, and joins a list by turning each item into
// text, nested lists too; the members of an object are never looked at.
bool has_text_form(const json& message) {
    std::vector<const json*> open{&message};
    while (!open.empty()) {
        const json* value = open.back();
        open.pop_back();
        if (value->is_object() && value->contains("toString")) return false;
        if (value->is_array()) {
            for (const json& item : *value) open.push_back(&item);
        }
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> parse_arrangement(std::string_view text) {
    // nlohmann skips a leading byte-order mark and ends its input at a NUL
    // byte; JSON.parse refuses both (a NUL is no token, and a text must
    // escape it).
    if (text.starts_with(kByteOrderMark) || text.find('\0') != std::string_view::npos) return std::nullopt;
    json data = json::parse(made_alike(text), nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded() || data.is_null()) return std::nullopt;
    return data;
}

bool piece_accepts(std::string_view piece, const nlohmann::json& data) {
    if (piece == "vase") {
        return flowers_drawable(member(data, "flowers")) && picture_of(member(data, "balloon")) != Picture::fault;
    }
    if (piece == "stuffie") return picture_of(member(data, "stuffie")) != Picture::fault;
    if (piece == "card") {
        const Picture card = picture_of(member(data, "card"));
        if (card != Picture::path) return card == Picture::none;
        // The message is turned into text only when the card is drawn.
        const json* message = member(data, "cardMessage");
        return message == nullptr || has_text_form(*message);
    }
    return true;
}

}  // namespace shell
