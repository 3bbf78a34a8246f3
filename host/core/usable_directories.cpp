#include "host/core/usable_directories.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace host {

namespace {

// 0 when `path` is a directory now, else the system's code for why not.
int make_directory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return 0;
    if (errno == EEXIST) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return errno;
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT) return errno;
    const std::filesystem::path parent = path.parent_path();
    if (parent.empty() || parent == path) return ENOENT;
    if (const int code = make_directory(parent)) return code;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// 0 when `use` can be used, else the system's code for why not.
int unusable(const DirectoryUse& use) {
    struct stat info {};
    if (::stat(use.path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    return use.make ? make_directory(use.path) : 0;
}

}  // namespace

Status check_directories(const std::vector<DirectoryUse>& directories) {
    for (const DirectoryUse& use : directories) {
        if (const int code = unusable(use))
            return Status::failure("cannot use " + use.what + " " + use.path + ": " + std::strerror(code));
    }
    return Status::success();
}

}  // namespace host
