// Random request paths for the page server over the program's own resource
// table and policy. Besides what the sanitizers catch: every answer is either
// a resource with a fitting type or an empty "not found", and every page goes
// out with its own script hash in its policy and no placeholder left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/page_server.h"
#include "manifest/resource_table.h"
#include "manifest/settings.h"

namespace {

[[noreturn]] void finding(const char* what, std::string_view request) {
    std::fprintf(stderr, "page server: %s (request of %zu bytes)\n", what, request.size());
    std::abort();
}

struct Server {
    std::unique_ptr<manifest::ResourceProvider> resources =
        manifest::box_resource_table(manifest::prepare_resource_table());
    host::PageServer server{*resources, manifest::build_manifest_settings().app.security};
    std::string page_hash = std::string(resources->hashes_for_page("/index.html").at(0).value);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Server s;
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    const host::PageResponse r = s.server.serve(request);

    if (r.status == 404) {
        if (!r.body.empty() || r.content_security_policy) finding("a not-found answer carries a body", request);
        return 0;
    }
    if (r.status != 200) finding("an answer is neither found nor not found", request);
    if (!r.served_path.starts_with('/') || r.content_type.empty()) finding("a found answer names no resource", request);
    if (!s.resources->get_resource(r.served_path)) finding("the served path is no resource", request);
    const bool page = r.served_path.ends_with(".html");
    if (page != (r.content_type == "text/html")) finding("a content type does not fit the resource", request);
    if (page) {
        if (!r.content_security_policy) finding("a page goes out without its policy", request);
        if (r.content_security_policy->find(s.page_hash) == std::string::npos)
            finding("a page's policy lacks the page's script hash", request);
        const std::string_view body(reinterpret_cast<const char*>(r.body.data()), r.body.size());
        if (body.find(host::kStyleNoncePlaceholder) != std::string_view::npos ||
            body.find(host::kScriptNoncePlaceholder) != std::string_view::npos)
            finding("a page goes out with a nonce placeholder", request);
    } else if (r.content_security_policy) {
        finding("a picture carries a policy", request);
    }
    return 0;
}
