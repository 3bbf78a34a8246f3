// The one failure of the manifest's building: a built-in value that did not
// parse. It ends the manifest thread; the program then ends.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace manifest {

// A built-in value that failed to parse; ends the manifest thread.
struct FatalBuildError {
    std::string message;
};

// The parsed value, or a thrown FatalBuildError that carries the parser's
// description.
template <class T>
T parsed_or_fatal(std::variant<T, std::string> parsed) {
    if (auto* error = std::get_if<std::string>(&parsed))
        throw FatalBuildError{"a built-in value failed to parse: " + *error};
    return std::get<T>(std::move(parsed));
}

}  // namespace manifest
