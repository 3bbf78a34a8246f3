#include "shell/file_text.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "shell/os_text.h"

namespace shell {

namespace {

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

}  // namespace

host::Result<std::string> read_utf8_file(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return os_error(errno);
    const FileDescriptor file(fd);

    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error(errno);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }

    if (!is_valid_utf8(text)) return host::Error{kNotUtf8Text};
    return text;
}

}  // namespace shell
