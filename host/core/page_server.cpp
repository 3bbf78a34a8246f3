/*
 * Answers page requests from embedded resources. A request path is decoded into a resource key,
 * several fallback keys are tried, and the content type is chosen from the key's suffix. HTML
 * pages served under a configured policy get extra handling: nonce placeholders are replaced with
 * random numbers, and those nonces, along with the stored inline hashes, are appended to
 * script-src and style-src. The default random source wraps one shared engine behind a mutex.
 */
#include "host/core/page_server.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <random>

#include "host/utf8_text.h"

namespace host {
namespace {

// Gives -1 for any character that is not a hex digit; resource_key uses this to reject the escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `bytes` as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string utf8_text(const std::vector<std::uint8_t>& bytes) {
    return repair_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The request path turned into a resource key, or nothing when it cannot
// name a resource (a malformed escape, a NUL, or text that is not UTF-8).
std::optional<std::string> resource_key(std::string_view request_path) {
    // Only one trailing '/' is removed, so "/docs/" and "/docs" give the same key.
    if (request_path.ends_with('/')) request_path.remove_suffix(1);
    std::string path;
    path.reserve(request_path.size());
    for (std::size_t i = 0; i < request_path.size(); ++i) {
        if (request_path[i] != '%') {
            path += request_path[i];
            continue;
        }
        // An escape needs two more characters, so "%4" at the end of the path is rejected.
        if (i + 2 >= request_path.size()) return std::nullopt;
        int high = hex_value(request_path[i + 1]);
        int low = hex_value(request_path[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example, "%41" gives 4*16+1 = 65, which is 'A'.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // These checks come after decoding, because escapes can produce a NUL or invalid UTF-8.
    if (path.find('\0') != std::string::npos || !is_valid_utf8(path)) return std::nullopt;
    // "" and "/" both become "/index.html"; the leading '/' is stripped and added back, so every
    // key starts with exactly one '/'.
    if (path.empty()) path = "index.html";
    if (path.starts_with('/')) path.erase(0, 1);
    return "/" + path;
}

std::string content_type_for(std::string_view path) {
    struct Type {
        std::string_view suffix, type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html"},  {".png", "image/png"},         {".js", "text/javascript"},
        {".css", "text/css"},    {".json", "application/json"}, {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"}, {".txt", "text/plain"},
    };
    // The first suffix that matches wins; a key with no listed suffix gets the generic binary
    // type.
    for (const Type& t : kTypes)
        if (path.ends_with(t.suffix)) return std::string(t.type);
    return "application/octet-stream";
}

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

std::vector<std::string> split_blanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Splits on ';', and the first blank-separated word of each part names the directive. For example,
// "default-src 'self'; ; img-src *" gives two directives, because the empty middle part is
// skipped.
std::vector<Directive> parse_policy(std::string_view policy) {
    std::vector<Directive> directives;
    while (!policy.empty()) {
        std::size_t end = policy.find(';');
        std::vector<std::string> words = split_blanks(policy.substr(0, end));
        policy = end == std::string_view::npos ? std::string_view{} : policy.substr(end + 1);
        if (words.empty()) continue;
        directives.push_back({words.front(), {words.begin() + 1, words.end()}});
    }
    return directives;
}

std::string write_policy(const std::vector<Directive>& directives) {
    std::string out;
    for (const Directive& d : directives) {
        if (!out.empty()) out += "; ";
        out += d.name;
        for (const std::string& s : d.sources) out += " " + s;
    }
    return out;
}

// A plain bool turns the rewrite off for every directive; a list turns it off only for the
// directives it names.
bool rewrite_disabled(const manifest::CspRewriteSwitch& disable, std::string_view directive) {
    if (const bool* all = std::get_if<bool>(&disable)) return *all;
    const auto& names = std::get<std::vector<std::string>>(disable);
    return std::find(names.begin(), names.end(), directive) != names.end();
}

// Replaces every `placeholder` in `page` by a fresh number; the numbers in
// order of occurrence.
std::vector<std::uint64_t> replace_nonces(std::string& page, std::string_view placeholder,
                                          const PageServer::RandomSource& random) {
    std::vector<std::uint64_t> nonces;
    // The search resumes after the inserted number, so the digits just written are never scanned
    // again.
    for (std::size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
        std::uint64_t nonce = random();
        std::string text = std::to_string(nonce);
        page.replace(at, placeholder.size(), text);
        at += text.size();
        nonces.push_back(nonce);
    }
    return nonces;
}

void extend_directive(std::vector<Directive>& directives, std::string_view name,
                      const std::vector<std::uint64_t>& nonces, const std::vector<std::string_view>& hashes) {
    auto it = std::find_if(directives.begin(), directives.end(), [&](const Directive& d) { return d.name == name; });
    // A missing directive is appended at the end, and 'self' is added once whether the directive
    // was found or created.
    if (it == directives.end()) it = directives.insert(directives.end(), Directive{std::string(name), {}});
    auto& sources = it->sources;
    if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
    for (std::uint64_t n : nonces) sources.push_back("'nonce-" + std::to_string(n) + "'");
    for (std::string_view h : hashes) sources.emplace_back(h);
}

// The engine is seeded with eight random_device draws. The shared_ptr lets every copy of the
// returned function share one engine and one mutex.
PageServer::RandomSource seeded_random() {
    struct Generator {
        std::mutex lock;
        std::mt19937_64 engine;
    };
    auto generator = std::make_shared<Generator>();
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    generator->engine.seed(seed);
    return [generator] {
        std::lock_guard hold(generator->lock);
        return generator->engine();
    };
}

}  // namespace

PageServer::PageServer(const manifest::ResourceProvider& resources, manifest::SecuritySettings security,
                       RandomSource random)
    : resources_(resources), security_(std::move(security)), random_(random ? std::move(random) : seeded_random()) {}

PageResponse PageServer::serve(std::string_view request_path) const {
    PageResponse response;
    std::optional<std::string> key = resource_key(request_path);
    if (!key) {
        response.status = 404;
        response.content_type = "text/plain";
        return response;
    }
    std::optional<manifest::Bytes> bytes;
    // For example, "/about" tries "/about", then "/about.html", then "/about/index.html", and
    // finally "/index.html". Any valid key that names nothing therefore falls back to the site's
    // index when one exists.
    for (std::string candidate : {*key, *key + ".html", *key + "/index.html", std::string("/index.html")}) {
        bytes = resources_.get_resource(candidate);
        if (bytes) {
            response.served_path = std::move(candidate);
            break;
        }
    }
    if (!bytes) {
        response.status = 404;
        response.content_type = "text/plain";
        return response;
    }
    response.content_type = content_type_for(response.served_path);

    // Non-HTML resources, and every page when no policy is set, go out exactly as stored and with
    // no policy header.
    if (!response.served_path.ends_with(".html") || !security_.content_security_policy) {
        response.body = std::move(*bytes);
        return response;
    }

    // Invalid UTF-8 in the page is replaced here, so the body can differ from the stored bytes.
    std::string page = utf8_text(*bytes);
    std::vector<Directive> directives = parse_policy(*security_.content_security_policy);
    std::vector<std::string_view> script_hashes, style_hashes;
    std::vector<manifest::InlineScriptHash> hashes = resources_.hashes_for_page(response.served_path);
    for (const auto& hash : hashes)
        (hash.kind == manifest::InlineScriptHash::Kind::script ? script_hashes : style_hashes).push_back(hash.value);

    struct Rewrite {
        std::string_view directive, placeholder;
        // Holds a reference to the local hash lists, which outlive this loop.
        const std::vector<std::string_view>& hashes;
    };
    for (const Rewrite& r : {Rewrite{"script-src", kScriptNoncePlaceholder, script_hashes},
                             Rewrite{"style-src", kStyleNoncePlaceholder, style_hashes}}) {
        if (rewrite_disabled(security_.disable_csp_rewrite, r.directive)) continue;
        std::vector<std::uint64_t> nonces = replace_nonces(page, r.placeholder, random_);
        // A directive is left unchanged when the page has no placeholders and there are no hashes
        // for it.
        if (nonces.empty() && r.hashes.empty()) continue;
        extend_directive(directives, r.directive, nonces, r.hashes);
    }
    // The header is always rebuilt from the parsed directives, joined with "; ", even when no
    // directive was extended.
    response.content_security_policy = write_policy(directives);
    response.body.assign(page.begin(), page.end());
    return response;
}

}  // namespace host
