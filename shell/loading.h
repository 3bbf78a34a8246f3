// Loading an arrangement file and handing its text to every page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace shell {

inline constexpr std::string_view kLoadBouquetEvent = "load-bouquet";

// Reads the file and sends its text as "load-bouquet"; a failure is one line
// on standard error and nothing is sent.
void load_bouquet_file(const host::HostHandle& handle, const std::string& path);

// The body of the command-line loader thread: waits 500 ms, then loads.
void load_from_command_line(host::HostHandle handle, std::string path);

// The open dialog's answer, called on the dialog's thread.
void on_file_picked(const host::HostHandle& handle, std::optional<std::filesystem::path> answer);

}  // namespace shell
