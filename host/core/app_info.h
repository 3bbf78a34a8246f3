// Who the application is, as the app module tells a page. The backend puts
// one into the state store when it builds the application.
#pragma once

#include <string>

namespace host {

struct AppInfo {
    std::string name;
    std::string version;
    std::string identifier;
    std::string runtime_version;  // the web engine's version
    std::string bundle_type;      // how the program was packaged, e.g. "deb"
    bool operator==(const AppInfo&) const = default;
};

}  // namespace host
