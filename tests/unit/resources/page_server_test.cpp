// The page server: request paths, fallbacks and the page's policy.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "host/core/page_server.h"
#include "manifest/resource_table.h"
#include "test_png.h"

namespace {

using host::PageServer;
using manifest::InlineScriptHash;

const std::filesystem::path kSource = FLORIVEX_SOURCE_DIR;
// This is the same policy text as the built-in manifest settings. Most expected strings below are
// this text with sources added.
const std::string kPolicy =
    "default-src 'self'; img-src 'self' asset: asset://localhost; style-src 'self' 'unsafe-inline'; "
    "script-src 'self' 'unsafe-inline'";

// A policy of std::nullopt builds settings with no policy, so the server sends no header.
manifest::SecuritySettings with_policy(std::optional<std::string> policy = kPolicy,
                                       manifest::CspRewriteSwitch disable = false) {
    manifest::SecuritySettings s;
    s.content_security_policy = std::move(policy);
    s.disable_csp_rewrite = std::move(disable);
    return s;
}

std::string body_text(const host::PageResponse& r) { return {r.body.begin(), r.body.end()}; }

// Counts up from 1000, so that every nonce is known in advance.
PageServer::RandomSource counter() {
    auto next = std::make_shared<std::uint64_t>(1000);
    return [next] { return (*next)++; };
}

// A provider over plain texts, to write exact expectations.
class FakeResources final : public manifest::ResourceProvider {
public:
    // std::less<> lets find() take a string_view directly, with no temporary string built.
    std::map<std::string, std::string, std::less<>> files;
    std::map<std::string, std::vector<InlineScriptHash>, std::less<>> hashes;
    // This is mutable because get_resource is const yet must record each request.
    mutable std::vector<std::string> asked;

    std::optional<manifest::Bytes> get_resource(std::string_view path) const override {
        asked.emplace_back(path);
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return manifest::Bytes(it->second.begin(), it->second.end());
    }
    std::vector<manifest::StoredResource> list_resources() const override { return {}; }
    std::vector<InlineScriptHash> hashes_for_page(std::string_view path) const override {
        auto it = hashes.find(path);
        // A page with no stored hashes gets an empty list.
        return it == hashes.end() ? std::vector<InlineScriptHash>{} : it->second;
    }
};

class EmbeddedPageServer : public ::testing::Test {
protected:
    // This fixture uses the generated resource table with the real pictures, and the server's
    // default random source.
    std::unique_ptr<manifest::ResourceProvider> resources_ =
        manifest::box_resource_table(manifest::prepare_resource_table());
    PageServer server_{*resources_, with_policy()};
};

TEST_F(EmbeddedPageServer, RequestsFindTheirResource) {
    struct Case {
        std::string_view request;
        std::string_view served;
        std::string_view type;
    };
    // Percent escapes are decoded, so %20 becomes a space and %63 becomes c. A trailing slash is
    // dropped, and a missing leading slash is added. "/index" finds the page through the .html
    // fallback. Any path that finds nothing is served the page with status 200.
    const Case cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/index", "/index.html", "text/html"},
        {"/flowers-normalized/Dead%20Rose.png", "/flowers-normalized/Dead Rose.png", "image/png"},
        {"/flowers-normalized/black%20long%20rose.png", "/flowers-normalized/black long rose.png", "image/png"},
        {"/%63ards/Card1a.png", "/cards/Card1a.png", "image/png"},
        {"/cards/CardStand.png/", "/cards/CardStand.png", "image/png"},
        {"cards/CardStand.png", "/cards/CardStand.png", "image/png"},
        // Names are case-sensitive: a wrong case finds no picture and gets the page.
        {"/cards/card1a.png", "/index.html", "text/html"},
        {"/Cards/Card1a.png", "/index.html", "text/html"},
        {"/no/such/thing.png", "/index.html", "text/html"},
    };
    for (const Case& c : cases) {
        host::PageResponse r = server_.serve(c.request);
        EXPECT_EQ(r.status, 200) << c.request;
        EXPECT_EQ(r.served_path, c.served) << c.request;
        EXPECT_EQ(r.content_type, c.type) << c.request;
        // Only HTML responses carry a policy. Pictures go out without one.
        EXPECT_EQ(r.content_security_policy.has_value(), c.type == "text/html") << c.request;
        if (c.type == "image/png") {
            std::string file(c.served.substr(1));
            // The served bytes must equal the file in the source tree.
            EXPECT_TRUE(r.body == testing_png::read_file(kSource / "page" / file)) << c.request;
        }
    }
}

TEST_F(EmbeddedPageServer, MalformedPathsAreNotFound) {
    // The requests are broken or short escapes, a decoded NUL byte, and escapes that decode to
    // bytes that are not valid UTF-8. Each gets a 404 with an empty body and no policy, not the
    // page fallback.
    for (std::string_view request : {"/%", "/%4", "/%zz", "/cards/Card1a.png%", "/%g0", "/a%0", "/%00",
                                     "/index.html%00", "/%ff.png", "/%c3%28", "/%ed%a0%80"}) {
        host::PageResponse r = server_.serve(request);
        EXPECT_EQ(r.status, 404) << request;
        EXPECT_TRUE(r.body.empty()) << request;
        EXPECT_FALSE(r.content_security_policy.has_value()) << request;
    }
}

TEST_F(EmbeddedPageServer, PageGetsItsHashAndAFreshStyleNonceEachTime) {
    // The page's stored script hash is read back from the table instead of being written into the
    // test.
    std::string hash(resources_->hashes_for_page("/index.html").at(0).value);
    std::regex policy_form("default-src 'self'; img-src 'self' asset: asset://localhost; "
                           "style-src 'self' 'unsafe-inline' 'nonce-([0-9]+)'; "
                           "script-src 'self' 'unsafe-inline' " +
                           std::regex_replace(hash, std::regex(R"([+/=()\[\]])"), R"(\$&)"));
    std::vector<std::string> nonces;
    // The page reached through a fallback carries the hashes of the page
    // served, not of the path asked for.
    for (std::string_view request : {"/index.html", "/index.html", "/", "/index", "/index.html//",
                                     "/no/such/thing", "/cards/card1a.png"}) {
        SCOPED_TRACE(request);
        host::PageResponse r = server_.serve(request);
        ASSERT_TRUE(r.content_security_policy.has_value());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(*r.content_security_policy, m, policy_form)) << *r.content_security_policy;
        // Group 1 is the decimal nonce added to style-src. It must also appear in the page's style
        // tag, with no placeholder left behind.
        nonces.push_back(m[1]);
        std::string body = body_text(r);
        EXPECT_NE(body.find("<style nonce=\"" + nonces.back() + "\">"), std::string::npos);
        EXPECT_EQ(body.find(host::kStyleNoncePlaceholder), std::string::npos);
    }
    // Two serves of the same path in a row must draw different nonces.
    EXPECT_NE(nonces[0], nonces[1]);
}

class PolicyRewrite : public ::testing::Test {
protected:
    void SetUp() override {
        // The page has two style placeholders before one script placeholder. The hashes are stored
        // as script A, style B, script C.
        resources_.files["/index.html"] =
            "<style nonce=\"__HOST_STYLE_NONCE__\"></style><style nonce=\"__HOST_STYLE_NONCE__\"></style>"
            "<script nonce=\"__HOST_SCRIPT_NONCE__\">go()</script>";
        resources_.files["/plain.html"] = "<p>no placeholders</p>";
        // A PNG whose bytes happen to hold the placeholder text shows that pictures are never
        // rewritten.
        resources_.files["/pic.png"] = "__HOST_STYLE_NONCE__";
        resources_.hashes["/index.html"] = {{InlineScriptHash::Kind::script, "'sha256-A'"},
                                            {InlineScriptHash::Kind::style, "'sha256-B'"},
                                            {InlineScriptHash::Kind::script, "'sha256-C'"}};
    }
    FakeResources resources_;
};

TEST_F(PolicyRewrite, ExactPolicyAndPage) {
    PageServer server(resources_, with_policy(), counter());
    host::PageResponse r = server.serve("/");
    // The script nonce is drawn first (1000), then one nonce per style placeholder (1001, 1002),
    // even though the styles come first in the page. Each directive lists its nonces before its
    // hashes, and hashes keep their stored order.
    EXPECT_EQ(*r.content_security_policy,
              "default-src 'self'; img-src 'self' asset: asset://localhost; "
              "style-src 'self' 'unsafe-inline' 'nonce-1001' 'nonce-1002' 'sha256-B'; "
              "script-src 'self' 'unsafe-inline' 'nonce-1000' 'sha256-A' 'sha256-C'");
    EXPECT_EQ(body_text(r),
              "<style nonce=\"1001\"></style><style nonce=\"1002\"></style><script nonce=\"1000\">go()</script>");
}

TEST_F(PolicyRewrite, DirectivesAreCreatedOrLeftAlone) {
    struct Case {
        std::string name;
        std::optional<std::string> policy;
        manifest::CspRewriteSwitch disable;
        std::string request;
        std::optional<std::string> expected;  // nothing: no header
        bool placeholders_kept;
    };
    // Missing directives are added after the existing ones, script-src before style-src, each
    // starting with 'self'. Extra spaces and a bare ";" are rewritten as "; ". When the switch
    // lists a directive, that directive is left alone. Because no script nonce is drawn in the
    // script-src case, the style nonces start at 1000.
    const Case cases[] = {
        {"missing directives are created", "default-src 'none'", false, "/index.html",
         "default-src 'none'; script-src 'self' 'nonce-1000' 'sha256-A' 'sha256-C'; "
         "style-src 'self' 'nonce-1001' 'nonce-1002' 'sha256-B'",
         false},
        {"'self' is not added twice", "script-src 'self';style-src   https://x 'self'", false, "/index.html",
         "script-src 'self' 'nonce-1000' 'sha256-A' 'sha256-C'; "
         "style-src https://x 'self' 'nonce-1001' 'nonce-1002' 'sha256-B'",
         false},
        {"nothing to add leaves the policy", kPolicy, false, "/plain.html", kPolicy, false},
        {"flag true sends the policy unchanged", kPolicy, true, "/index.html", kPolicy, true},
        {"a list leaves the named directive", "style-src 'none'",
         std::vector<std::string>{"style-src"}, "/index.html",
         "style-src 'none'; script-src 'self' 'nonce-1000' 'sha256-A' 'sha256-C'", true},
        {"a list naming script-src", kPolicy, std::vector<std::string>{"script-src"}, "/index.html",
         "default-src 'self'; img-src 'self' asset: asset://localhost; "
         "style-src 'self' 'unsafe-inline' 'nonce-1000' 'nonce-1001' 'sha256-B'; "
         "script-src 'self' 'unsafe-inline'",
         true},
        {"no policy, no header", std::nullopt, false, "/index.html", std::nullopt, true},
        {"pictures get no header", kPolicy, false, "/pic.png", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // A new server and counter for each case keep the nonce numbers the same in every case.
        PageServer server(resources_, with_policy(c.policy, c.disable), counter());
        host::PageResponse r = server.serve(c.request);
        EXPECT_EQ(r.status, 200) << c.name;
        EXPECT_EQ(r.content_security_policy, c.expected) << c.name;
        std::string body = body_text(r);
        bool kept = body.find("__HOST_SCRIPT_NONCE__") != std::string::npos ||
                    body.find("__HOST_STYLE_NONCE__") != std::string::npos;
        // plain.html has no placeholders to keep or replace, so its flag is not checked.
        if (c.request != "/plain.html") {
            EXPECT_EQ(kept, c.placeholders_kept) << c.name << ": " << body;
        }
    }
}

TEST(PageServerPaths, FallbacksAreTriedInOrder) {
    FakeResources resources;
    resources.files["/index.html"] = "root";
    resources.files["/docs/index.html"] = "docs";
    resources.files["/about.html"] = "about";
    PageServer server(resources, with_policy(std::nullopt));
    struct Case {
        std::string_view request, body;
        std::vector<std::string> asked;
    };
    // Lookups go in order: the path, the path plus ".html", the path plus "/index.html", and then
    // "/index.html". They stop at the first hit. A trailing slash is dropped before the first
    // lookup, %2F is decoded to a slash, and a doubled leading slash is kept as it is.
    const Case cases[] = {
        {"/docs/", "docs", {"/docs", "/docs.html", "/docs/index.html"}},
        {"/about", "about", {"/about", "/about.html"}},
        {"//about", "root", {"//about", "//about.html", "//about/index.html", "/index.html"}},
        {"/a%2Fb", "root", {"/a/b", "/a/b.html", "/a/b/index.html", "/index.html"}},
    };
    for (const Case& c : cases) {
        resources.asked.clear();
        EXPECT_EQ(body_text(server.serve(c.request)), c.body) << c.request;
        EXPECT_EQ(resources.asked, c.asked) << c.request;
    }
    // With the root page gone, a path that matches nothing has no fallback left and gets a 404
    // with an empty body.
    resources.files.erase("/index.html");
    host::PageResponse missing = server.serve("/nothing");
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.body.empty());
}

TEST(PageServerPaths, InvalidUtf8PageIsServedWithReplacements) {
    FakeResources resources;
    resources.files["/index.html"] = "a\xff" "b\xe2\x82" "c\xc3\xa9<style nonce=\"__HOST_STYLE_NONCE__\">";
    PageServer server(resources, with_policy(), counter());
    host::PageResponse r = server.serve("/");
    // The lone 0xff byte and the cut-off two-byte run each become one three-byte replacement
    // sequence. The valid two-byte character is kept, and the style placeholder still gets nonce
    // 1000.
    EXPECT_EQ(body_text(r), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xc3\xa9<style nonce=\"1000\">");

    // Without a policy the page goes out untouched.
    PageServer plain(resources, with_policy(std::nullopt));
    EXPECT_EQ(body_text(plain.serve("/")), resources.files["/index.html"]);
}

}  // namespace
