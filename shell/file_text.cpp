#include "shell/file_text.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/os_text.h"

namespace shell {

namespace {

constexpr std::string_view kPetruneSuffix = ".petrune";

// Closes the descriptor it owns.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

host::Error os_error(int code) { return host::Error{os_error_text(code)}; }

// The name of the file that `fd` is open on, links resolved.
host::Result<std::string> opened_name(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string name(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), name.data(), name.size());
    if (n < 0) return os_error(errno);
    name.resize(static_cast<std::size_t>(n));
    return name;
}

}  // namespace

host::Result<std::string> read_arrangement_text(const std::string& path, FileNames names) {
    if (path.find('\0') != std::string::npos) return host::Error{kNulInPathText};
    if (names == FileNames::petrune_only && !path.ends_with(kPetruneSuffix))
        return host::Error{kNotPetruneText};

    // A pipe or device is refused before it is opened, so that its open has
    // no effect; the check on the opened file below is the one that counts.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return os_error(errno);
    if (!S_ISREG(info.st_mode)) return host::Error{kNotRegularText};

    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error(errno);
    const FileDescriptor file(fd);

    if (::fstat(file.get(), &info) != 0) return os_error(errno);
    if (!S_ISREG(info.st_mode)) return host::Error{kNotRegularText};
    if (info.st_size > static_cast<off_t>(kMostArrangementBytes)) return host::Error{kTooLargeText};
    if (names == FileNames::petrune_only) {
        auto name = opened_name(file.get());
        if (!name) return host::Error{name.error()};
        if (!name->ends_with(kPetruneSuffix)) return host::Error{kNotPetruneText};
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    // The size from fstat is only a hint: the file may grow while it is read,
    // and some report no size at all. One byte past the limit tells.
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(64 * 1024);
    while (text.size() <= kMostArrangementBytes) {
        const std::size_t room = std::min(buffer.size(), kMostArrangementBytes + 1 - text.size());
        const ssize_t n = ::read(file.get(), buffer.data(), room);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error(errno);
        }
        if (n == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    if (text.size() > kMostArrangementBytes) return host::Error{kTooLargeText};

    if (!is_valid_utf8(text)) return host::Error{kNotUtf8Text};
    return text;
}

}  // namespace shell
