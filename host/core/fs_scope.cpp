/*
 * Matches absolute paths against the allow and deny globs of a call's scope. path_scope copies the
 * string "path" field of each object entry into two glob lists. check_path then tests the
 * normalized path against every deny glob before any allow glob, so a deny match wins over an
 * allow match, and a path that matches no glob is refused.
 */
#include "host/core/fs_scope.h"

#include "host/core/path_text.h"

namespace host {

namespace {

bool glob_from(std::string_view pattern, std::string_view path) {
    if (pattern.empty()) return path.empty();
    if (pattern.starts_with("**")) {
        for (std::size_t k = 0; k <= path.size(); ++k)
            if (glob_from(pattern.substr(2), path.substr(k))) return true;
        return false;
    }
    if (pattern.front() == '*') {
        for (std::size_t k = 0; k <= path.size(); ++k) {
            if (glob_from(pattern.substr(1), path.substr(k))) return true;
            // The split just before the '/' has already been tried, so stopping here keeps '*'
            // from swallowing a separator.
            if (k == path.size() || path[k] == '/') break;
        }
        return false;
    }
    if (path.empty()) return false;
    // '?' takes any one character except '/'.
    bool same = pattern.front() == '?' ? path.front() != '/' : pattern.front() == path.front();
    return same && glob_from(pattern.substr(1), path.substr(1));
}

}  // namespace

bool path_glob_matches(std::string_view pattern, std::string_view path) {
    return glob_from(pattern, path);
}

PathScope path_scope(const Caller::Scope& scope) {
    PathScope out;
    auto collect = [](const std::vector<nlohmann::json>& entries, std::vector<std::string>& into) {
        for (const auto& entry : entries) {
            if (!entry.is_object()) continue;
            auto path = entry.find("path");
            if (path != entry.end() && path->is_string()) into.push_back(path->get<std::string>());
        }
    };
    collect(scope.allow, out.allow);
    collect(scope.deny, out.deny);
    return out;
}

Status check_path(const PathScope& scope, std::string_view path) {
    Status forbidden = Status::failure("forbidden path: " + std::string(path));
    if (!path_text::is_absolute(path) || path.find('\0') != std::string_view::npos) return forbidden;
    std::string normal = path_text::normalize(path);
    // Dropping a trailing '/' lets "/home/x/" match the same globs as "/home/x"; the size check
    // keeps "/" itself.
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    for (const auto& glob : scope.deny)
        if (path_glob_matches(glob, normal)) return forbidden;
    for (const auto& glob : scope.allow)
        if (path_glob_matches(glob, normal)) return Status::success();
    return forbidden;
}

}  // namespace host
