/*
 * Builds error texts such as "No such file or directory (os error 2)" and turns paths into
 * repaired UTF-8 text.
 */
#include "shell/os_text.h"

#include <cstring>

namespace shell {

std::string os_error_text(int code) {
    std::string text = std::strerror(code);
    text += " (os error ";
    text += std::to_string(code);
    text += ")";
    return text;
}

std::string path_text(const std::filesystem::path& path) { return repair_utf8(path.native()); }

}  // namespace shell
