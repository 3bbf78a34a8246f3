// The program's own page commands: get_assets_path and read_petrune_file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "host/host.h"

namespace shell {

// The host's command handler: answers the two commands, returns false for
// any other name.
bool dispatch_command(host::CommandRequest& request);

// The callable registered as the command handler.
struct command_callback {
    bool operator()(host::CommandRequest& request) const { return dispatch_command(request); }
};

// The "assets" entry beside the resources, as formed; else the development
// checkout's, made canonical.
host::Result<std::string> get_assets_path(const host::HostHandle& handle);

// The same rule over explicit inputs: the host's resource directory (or
// nothing) and the native project's directory.
host::Result<std::string> find_assets_path(const std::optional<std::filesystem::path>& resource_dir,
                                           const std::filesystem::path& project_dir);

inline constexpr const char* kNotForThisPageText = "not available to this page";

// The file's whole text, or "Failed to read petrune file: " and the reason.
// Only the widget windows' own pages are answered, and only a regular
// ".petrune" file of at most 1 MiB is read.
host::Result<std::string> read_petrune_file(const host::Caller& caller, const std::string& path);

}  // namespace shell
