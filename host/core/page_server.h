// Answers the web views' requests for the application's own pages and
// pictures from the embedded resources, with the page's content-security
// policy.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/resource_provider.h"
#include "manifest/settings.h"

namespace host {

// Placeholders that a page may carry in its nonce attributes; each occurrence
// is replaced by a fresh number when the page is served.
inline constexpr std::string_view kScriptNoncePlaceholder = "__HOST_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__HOST_STYLE_NONCE__";

struct PageResponse {
    int status = 200;                 // 200, or 404 when nothing matched
    std::string content_type;         // "text/html", "image/png", ...
    std::vector<std::uint8_t> body;
    std::optional<std::string> content_security_policy;  // the header, HTML only
    std::string served_path;          // the resource key that answered
};

class PageServer {
public:
    using RandomSource = std::function<std::uint64_t()>;

    // `resources` and `security` must outlive the server. Without `random`
    // nonces come from a cryptographically seeded generator.
    PageServer(const manifest::ResourceProvider& resources, manifest::SecuritySettings security,
               RandomSource random = {});

    // `request_path` is the path of the request as the web engine gives it
    // (still percent-encoded, without query or fragment).
    PageResponse serve(std::string_view request_path) const;

private:
    const manifest::ResourceProvider& resources_;
    manifest::SecuritySettings security_;
    RandomSource random_;
};

}  // namespace host
