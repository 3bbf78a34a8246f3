// Paths as text, with '/' as the separator: what the path module answers.
// Nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::path_text {

// Collapses repeated separators and resolves "." and ".."; a trailing
// separator stays; "" gives ".".
std::string normalize(std::string_view path);
// The non-empty parts joined with '/', normalized; no parts give ".".
std::string join(const std::vector<std::string>& parts);
// Everything before the last part: "/a/b/" gives "/a", "a" gives ".".
std::string dirname(std::string_view path);
// The last part; `suffix` is removed from its end unless it is all of it.
std::string basename(std::string_view path, std::string_view suffix = {});
// The last part's extension from its last '.', or "" (also for ".profile").
std::string extname(std::string_view path);
bool is_absolute(std::string_view path);

}  // namespace host::path_text
