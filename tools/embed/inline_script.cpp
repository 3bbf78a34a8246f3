/*
 * Scans the page's HTML for script elements, skipping comments, and returns the text of the single
 * one that has no src attribute. A second function hashes that text into a quoted SHA-256 source
 * string. The scan is a plain text search that ignores letter case in tag names. The returned text
 * is a view into the page, so the page must outlive it.
 */
#include "tools/embed/inline_script.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace embed {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The first position at or after `from` where `needle` (lower case) starts,
// letter case ignored.
std::size_t find_nocase(std::string_view hay, std::string_view needle, std::size_t from) {
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < needle.size() && same; ++k) same = lower(hay[i + k]) == needle[k];
        if (same) return i;
    }
    return std::string_view::npos;
}

// Ends a tag name, so "<scripts" or "<script-x" is not taken for a script tag.
bool ends_tag_name(char c) { return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c)); }

// Whether an opening tag's attribute text names a src attribute.
bool has_src_attribute(std::string_view attrs) {
    for (std::size_t at = find_nocase(attrs, "src", 0); at != std::string_view::npos;
         at = find_nocase(attrs, "src", at + 1)) {
        // "src" counts only as a whole attribute name. It must begin the text or follow white
        // space, and be followed, after any spaces, by '=', '>', '/' or the end. So "data-src" and
        // "srcset" do not count.
        bool starts = at == 0 || std::isspace(static_cast<unsigned char>(attrs[at - 1]));
        std::size_t after = at + 3;
        while (after < attrs.size() && std::isspace(static_cast<unsigned char>(attrs[after]))) ++after;
        if (starts && (after == attrs.size() || attrs[after] == '=' || attrs[after] == '>' ||
                       attrs[after] == '/'))
            return true;
    }
    return false;
}

}  // namespace

std::variant<InlineScript, BuildError> find_inline_script(std::string_view page) {
    std::vector<std::string_view> inline_scripts;
    std::size_t pos = 0;
    while (pos < page.size()) {
        std::size_t comment = page.find("<!--", pos);
        std::size_t open = find_nocase(page, "<script", pos);
        // A "<script" at the very end of the page, or one followed by a further name character, is
        // passed over.
        while (open != std::string_view::npos &&
               (open + 7 >= page.size() || !ends_tag_name(page[open + 7])))
            open = find_nocase(page, "<script", open + 1);
        if (open == std::string_view::npos) break;
        // A comment that opens before the next script is skipped whole; if it never closes, the
        // rest of the page is treated as comment and the scan ends.
        if (comment != std::string_view::npos && comment < open) {
            std::size_t end = page.find("-->", comment + 4);
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        // The tag ends at its first '>', and the element body runs from there to the next
        // "</script" in any letter case.
        std::size_t tag_end = page.find('>', open);
        if (tag_end == std::string_view::npos)
            return BuildError{"page/index.html: a <script> tag is not closed"};
        std::size_t close = find_nocase(page, "</script", tag_end + 1);
        if (close == std::string_view::npos)
            return BuildError{"page/index.html: a <script> element has no </script>"};
        // The attribute text excludes the tag name and the closing '>'.
        std::string_view attrs = page.substr(open + 7, tag_end - open - 7);
        if (!has_src_attribute(attrs)) inline_scripts.push_back(page.substr(tag_end + 1, close - tag_end - 1));
        // 8 is the length of "</script", so the scan resumes right after it.
        pos = close + 8;
    }
    // Zero inline scripts and two or more both fail; scripts with a src attribute are not counted.
    if (inline_scripts.size() != 1)
        return BuildError{"page/index.html must hold exactly one inline <script> element, found " +
                          std::to_string(inline_scripts.size())};
    return InlineScript{inline_scripts.front()};
}

std::string script_hash_source(std::string_view text) {
    struct ChecksumFree {
        void operator()(GChecksum* c) const { g_checksum_free(c); }
    };
    std::unique_ptr<GChecksum, ChecksumFree> sum(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(text.data()),
                      static_cast<gssize>(text.size()));
    // A SHA-256 digest is 32 bytes; its Base64 text wrapped in single quotes is the form of a
    // Content-Security-Policy hash source.
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(sum.get(), digest, &length);
    // The checksum and the Base64 text are both freed by their owners when the function returns.
    std::unique_ptr<gchar, decltype(&g_free)> b64(g_base64_encode(digest, length), &g_free);
    return "'sha256-" + std::string(b64.get()) + "'";
}

}  // namespace embed
