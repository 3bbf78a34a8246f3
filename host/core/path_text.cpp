/*
 * Path operations on text alone, with '/' as the separator. normalize splits the path on
 * separators and rebuilds it from the parts that remain. join is built on normalize, and extname
 * on basename. dirname and basename first strip trailing separators, so "/a/b/" behaves like
 * "/a/b".
 */
#include "host/core/path_text.h"

namespace host::path_text {

namespace {

// At least one character is kept, so "/" and "///" both become "/".
std::string_view without_trailing_separators(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
    if (path.empty()) return ".";
    const bool absolute = is_absolute(path);
    const bool trailing = path.back() == '/';
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Using <= lets the loop visit the empty part after a final '/', which is then skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // ".." removes the preceding name. At the root of an absolute path it is dropped, so
            // "/../a" gives "/a". In a relative path it is kept, so "a/../.." gives "..".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);  // above the start of a relative path
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(parts[i]);
    }
    // A relative path whose parts cancel out gives "."; for example, "a/.." gives ".".
    if (out.empty()) return ".";
    // For an absolute root, out is already "/", so no second '/' is added. "a/b/" gives "a/b/".
    if (trailing && out.back() != '/') out.push_back('/');
    return out;
}

std::string join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined.push_back('/');
        joined += part;
    }
    return normalize(joined);
}

std::string dirname(std::string_view path) {
    path = without_trailing_separators(path);
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // A last '/' at index 0 means the parent is the root; for example, "/a" gives "/".
    if (slash == 0) return "/";
    // Separators before the last part are stripped as well, so "a//b" gives "a".
    return std::string(without_trailing_separators(path.substr(0, slash)));
}

std::string basename(std::string_view path, std::string_view suffix) {
    path = without_trailing_separators(path);
    if (path == "/") return "";
    std::size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The suffix is removed only when something is left after it, so basename(".txt", ".txt")
    // gives ".txt".
    if (!suffix.empty() && base.size() > suffix.size() && base.ends_with(suffix))
        base.remove_suffix(suffix.size());
    return std::string(base);
}

std::string extname(std::string_view path) {
    std::string base = basename(path);
    std::size_t dot = base.rfind('.');
    // For example, "a/b.tar.gz" gives ".gz", and a leading dot alone gives "".
    if (dot == std::string::npos || dot == 0) return "";
    return base.substr(dot);
}

}  // namespace host::path_text
