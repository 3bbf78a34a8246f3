// Reading an arrangement file, shared by the page command and the arrangement
// loader: bounded, so that no file can make the program wait or grow without
// end.
#pragma once

#include <cstddef>
#include <string>

#include "host/result.h"

namespace shell {

inline constexpr std::size_t kMostArrangementBytes = std::size_t{1} << 20;

inline constexpr const char* kNotUtf8Text = "stream did not contain valid UTF-8";
inline constexpr const char* kNotRegularText = "not a regular file";
inline constexpr const char* kTooLargeText = "larger than 1 MiB";
inline constexpr const char* kNulInPathText = "the path contains a NUL byte";
inline constexpr const char* kNotPetruneText = "not a .petrune file";

// Which files may be read: any regular file, or only one whose name (the
// path as given and the file it leads to) ends with ".petrune".
enum class FileNames { any, petrune_only };

// The file's whole text, unchanged (a byte-order mark stays). Never blocks on
// a pipe or device, reads in blocks of 64 KiB and stops after the first one
// that passes kMostArrangementBytes. The error is the system's message with
// its code for an OS failure (a directory gets the one reading it would
// give), or one of the texts above.
host::Result<std::string> read_arrangement_text(const std::string& path,
                                                FileNames names = FileNames::any);

}  // namespace shell
