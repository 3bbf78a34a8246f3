// The file-system module's scope: which paths a page may reach.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace host {

// Path globs: "*" and "?" stay inside one path part, "**" crosses parts.
bool path_glob_matches(std::string_view pattern, std::string_view path);

struct PathScope {
    std::vector<std::string> allow;  // globs
    std::vector<std::string> deny;   // globs, stronger than allow
};

// The {"path": glob} entries of a call's scope; other entries are ignored.
PathScope path_scope(const Caller::Scope& scope);

// Success when `path`, absolute and lexically normalized, matches an allow
// glob and no deny glob; otherwise "forbidden path: <path>" with the path as
// given. Links are not followed: a scope must not name a directory holding
// links that lead out of it.
Status check_path(const PathScope& scope, std::string_view path);

}  // namespace host
