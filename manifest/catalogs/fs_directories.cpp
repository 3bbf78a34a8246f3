/*
 * Builds, once, the 25 base directories that the fs definitions and sets are generated from. Each
 * word maps to one directory variable, except app, which stands for the five app variables in
 * their fixed order.
 */
#include "manifest/catalogs/fs_parts.h"

namespace manifest::fs_parts {

namespace {

constexpr std::string_view kWords[] = {
    "app",     "appcache", "appconfig", "appdata",   "applocaldata", "applog",   "audio",
    "cache",   "config",   "data",      "desktop",   "document",     "download", "exe",
    "font",    "home",     "localdata", "log",       "picture",      "public",   "resource",
    "runtime", "temp",     "template",  "video",
};

// The app directories, in the order in which "app" lists them.
constexpr std::string_view kAppVariables[] = {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA",
                                              "$APPCACHE", "$APPLOG"};

std::string variable_of(std::string_view word) {
    std::string variable = "$";
    // Prefixes $ and uppercases by ASCII offset; for example, localdata gives $LOCALDATA. This
    // holds only for lowercase letters, which are all that kWords contains.
    for (char c : word) variable.push_back(static_cast<char>(c - 'a' + 'A'));
    return variable;
}

std::vector<BaseDirectory> make_base_directories() {
    std::vector<BaseDirectory> directories;
    for (const auto word : kWords) {
        if (word == "app")
            directories.push_back({word, {std::begin(kAppVariables), std::end(kAppVariables)}});
        else
            directories.push_back({word, {variable_of(word)}});
    }
    return directories;
}

}  // namespace

const std::vector<BaseDirectory>& base_directories() {
    // A function-local static, built on first use and shared by every later caller.
    static const std::vector<BaseDirectory> directories = make_base_directories();
    return directories;
}

}  // namespace manifest::fs_parts
