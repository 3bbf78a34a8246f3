#include "shell/file_text.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/os_text.h"

namespace shell {

namespace {

constexpr std::string_view kPetruneSuffix = ".petrune";
// A power of two, so that the limit is a whole number of blocks.
constexpr std::size_t kReadBlockBytes = 64 * 1024;
static_assert(kMostArrangementBytes % kReadBlockBytes == 0);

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

// Why a file of this kind is not read; nothing for a regular file. A
// directory gets the system's message that reading it would give.
std::optional<host::Error> kind_refusal(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
    return host::Error{kNotRegularText};
}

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
    if (auto refusal = kind_refusal(info)) return *refusal;

    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error(errno);
    const FileDescriptor file(fd);

    if (::fstat(file.get(), &info) != 0) return os_error(errno);
    if (auto refusal = kind_refusal(info)) return *refusal;
    if (info.st_size > static_cast<off_t>(kMostArrangementBytes)) return host::Error{kTooLargeText};
    if (names == FileNames::petrune_only) {
        auto name = opened_name(file.get());
        if (!name) return host::Error{name.error()};
        if (!name->ends_with(kPetruneSuffix)) return host::Error{kNotPetruneText};
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    // The size from fstat is only a hint: the file may grow while it is read,
    // and some report no size at all. Anything past the limit tells. Every
    // read asks for a whole block: some files that never end (a process's
    // page map) refuse a read whose length is not a multiple of their
    // record.
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(kReadBlockBytes);
    while (text.size() <= kMostArrangementBytes) {
        const ssize_t n = ::read(file.get(), buffer.data(), buffer.size());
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
