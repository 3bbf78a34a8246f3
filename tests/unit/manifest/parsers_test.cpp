/*
 * Tests parse_url and parse_semantic_version, each of which returns a variant holding the parsed
 * value or an error description. It also tests parsed_or_fatal, which unwraps that variant or
 * throws FatalBuildError. Table cases give accepted inputs with their exact results, and rejected
 * inputs that must yield a description.
 */
#include <gtest/gtest.h>

#include "manifest/fatal_build_error.h"
#include "manifest/semantic_version.h"
#include "manifest/url.h"

namespace manifest {
namespace {

TEST(ParseUrl, AcceptsAbsoluteAddresses) {
    struct Case {
        std::string_view text;
        Url url;
    };
    // Url fields are scheme, host, optional port and path: scheme and host are lowercased, a
    // missing path becomes "/", and ports from 0 to 65535 are kept.
    const Case cases[] = {
        {"http://localhost:1420/", {"http", "localhost", 1420, "/"}},
        {"HTTPS://Example.COM", {"https", "example.com", std::nullopt, "/"}},
        {"asset://localhost/a/b.png", {"asset", "localhost", std::nullopt, "/a/b.png"}},
        {"http://127.0.0.1:0/x", {"http", "127.0.0.1", 0, "/x"}},
        {"http://h:65535", {"http", "h", 65535, "/"}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_url(c.text);
        // The streamed message is evaluated only when the assertion fails, that is when parsed
        // holds the error, so std::get<1> is reached only then.
        ASSERT_TRUE(std::holds_alternative<Url>(parsed)) << c.text << ": " << std::get<1>(parsed);
        EXPECT_EQ(std::get<Url>(parsed), c.url) << c.text;
    }
}

TEST(ParseUrl, RefusesMalformedAddressesWithADescription) {
    // Refused: no scheme, an empty host or port, a port past 65535, a query, a fragment, a user
    // part or a space; each description must quote the input.
    for (std::string_view bad :
         {"", "localhost:1420", "://x", "1http://h/", "ht tp://h/", "http:/h/", "http://",
          "http://:80/", "http://h:/", "http://h:12a/", "http://h:65536/", "http://h:99999999999/",
          "http://h/a?q=1", "http://h/#top", "http://u@h/", "http://h /"}) {
        auto parsed = parse_url(bad);
        const auto* error = std::get_if<std::string>(&parsed);
        ASSERT_NE(error, nullptr) << bad;
        EXPECT_NE(error->find("\"" + std::string(bad) + "\""), std::string::npos) << *error;
    }
}

TEST(ParseSemanticVersion, AcceptsStrictVersions) {
    struct Case {
        std::string_view text;
        SemanticVersion version;
    };
    // 18446744073709551615 is the largest 64-bit unsigned value; one more is refused in the next
    // test.
    const Case cases[] = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"10.20.30-alpha.1+build.5", {10, 20, 30, "alpha.1", "build.5"}},
        {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
        {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
        {"1.0.0+001", {1, 0, 0, "", "001"}},
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_semantic_version(c.text);
        ASSERT_TRUE(std::holds_alternative<SemanticVersion>(parsed))
            << c.text << ": " << std::get<1>(parsed);
        EXPECT_EQ(std::get<SemanticVersion>(parsed), c.version) << c.text;
    }
}

TEST(ParseSemanticVersion, RefusesAnythingElseWithADescription) {
    // Leading zeros are refused in numeric parts and in pre-release identifiers such as "01",
    // while "001" passes as build metadata; empty identifiers and surrounding spaces are refused
    // too.
    for (std::string_view bad :
         {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1..0", "v1.0.0", " 1.0.0", "1.0.0 ",
          "1.0.0-", "1.0.0-01", "1.0.0-a..b", "1.0.0+", "1.0.0+a+b", "1.0.0-\xce\xb1",
          "18446744073709551616.0.0", "-1.0.0", "1.0.x"}) {
        auto parsed = parse_semantic_version(bad);
        const auto* error = std::get_if<std::string>(&parsed);
        ASSERT_NE(error, nullptr) << bad;
        EXPECT_FALSE(error->empty());
    }
}

TEST(ParsedOrFatal, ThrowsTheParsersDescriptionBehindAFixedLeadIn) {
    EXPECT_EQ(parsed_or_fatal(parse_semantic_version("2.1.0")), (SemanticVersion{2, 1, 0, "", ""}));
    try {
        (void)parsed_or_fatal(parse_url("http://h:99999/"));
        FAIL() << "no FatalBuildError thrown";
    } catch (const FatalBuildError& error) {
        // Parsing the same text again gives the description that the thrown message must end with.
        const std::string description = std::get<std::string>(parse_url("http://h:99999/"));
        EXPECT_EQ(error.message, "a built-in value failed to parse: " + description);
    }
}

}  // namespace
}  // namespace manifest
