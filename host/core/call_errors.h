// Every error text that the host answers a page call with, in one place.
#pragma once

#include <string>
#include <string_view>

namespace host::call_errors {

// The call gate sends this when the permission table refuses a call; `key` is the full command
// name as the page sent it.
inline std::string not_allowed(std::string_view key) {
    return "Command " + std::string(key) + " not allowed by ACL";
}

// `module` is the part between "plugin:" and the first '|', while `key` stays the whole command.
inline std::string no_module(std::string_view key, std::string_view module) {
    return "Command " + std::string(key) + " is not available: the host has no module " +
           std::string(module);
}

inline std::string no_operation(std::string_view key, std::string_view module,
                                std::string_view operation) {
    return "Command " + std::string(key) + " is not available: module " + std::string(module) +
           " has no operation " + std::string(operation);
}

// Program commands pass their plain name here and to unanswered, while host operations pass the
// whole "plugin:" key.
inline std::string not_found(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

inline std::string unanswered(std::string_view name) {
    return "Command " + std::string(name) + " ended without an answer";
}

// `reason` says what went wrong inside the command.
inline std::string failed(std::string_view key, std::string_view reason) {
    return "Command " + std::string(key) + " failed: " + std::string(reason);
}

inline std::string not_own_window(std::string_view key) {
    return "Command " + std::string(key) + " may only act on the calling page's own window";
}

// Unlike the other texts, this one names only the missing window's label and no command.
inline std::string no_window(std::string_view label) {
    return "window not found: " + std::string(label);
}

inline std::string host_not_ready() { return "the host is not ready"; }

inline std::string not_available_to_pages(std::string_view key) {
    return "Command " + std::string(key) + " is not available to pages";
}

// `expected` names the kind of value, e.g. "a text value".
inline std::string invalid_argument(std::string_view command, std::string_view key,
                                    std::string_view expected) {
    // Key "path", command "plugin:fs|exists" and "a text value" give "invalid argument `path` for
    // command `plugin:fs|exists`: expected a text value".
    return "invalid argument `" + std::string(key) + "` for command `" + std::string(command) +
           "`: expected " + std::string(expected);
}

}  // namespace host::call_errors
