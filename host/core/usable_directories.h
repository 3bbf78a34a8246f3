// Directories that a program hands to another process (the web engine and
// its sandbox), checked before it does: that process would fail on them
// later, with nothing said that a user could act on.
#pragma once

#include <string>
#include <vector>

#include "host/result.h"

namespace host {

struct DirectoryUse {
    std::string what;  // named in the error: "the runtime directory"
    std::string path;
    // Made when it is missing (with any missing parents, private to the
    // user); otherwise a missing one is fine as long as no file stands where
    // one of its parents should be.
    bool make = false;
};

// Success when each directory (links followed) is one, or is missing and
// either may stay so or has been made now. Otherwise the first that cannot
// be used: "cannot use <what> <path>: <the system's reason>".
Status check_directories(const std::vector<DirectoryUse>& directories);

}  // namespace host
