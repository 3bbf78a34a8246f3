/*
 * Builds the package details from constants. The version string is parsed into a semantic version,
 * and a failure throws FatalBuildError.
 */
#include "manifest/fatal_build_error.h"
#include "manifest/semantic_version.h"
#include "manifest/settings.h"

namespace manifest {

namespace {

constexpr std::string_view kVersion = "1.0.0";
constexpr std::string_view kAuthors = "Quorvane Studio";
constexpr std::string_view kDescription = "Florivex \u2014 Virtual flower vase desktop widget";
constexpr std::string_view kPackageName = "florivex-app";

}  // namespace

PackageDetails build_package_details() {
    return PackageDetails{
        std::string(kProductName),
        parsed_or_fatal(parse_semantic_version(kVersion)),
        kAuthors,
        kDescription,
        kPackageName,
    };
}

}  // namespace manifest
