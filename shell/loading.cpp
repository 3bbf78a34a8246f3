/*
 * Reads an arrangement file and sends its text to the pages. It is used by the open dialog's
 * answer and by the command-line loader thread. A read failure is reported on standard error, and
 * what the windows show stays as it was.
 */
#include "shell/loading.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "shell/file_text.h"
#include "shell/os_text.h"
#include "shell/sent_bouquet.h"

namespace shell {

void load_bouquet_file(const host::HostHandle& handle, const std::string& path) {
    auto text = read_arrangement_text(path);
    if (!text) {
        // One write, so that lines of overlapping loads never interleave.
        const std::string line = "Failed to load petrune file " + path + ": " + text.error() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return;
    }
    const host::Status sent = send_bouquet(handle, std::move(*text));
    (void)sent;  // a failed send is dropped
}

void load_from_command_line(host::HostHandle handle, std::string path) {
    // This is a fixed wait, not a signal: nothing here checks that the pages are ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    load_bouquet_file(handle, path);
}

void on_file_picked(const host::HostHandle& handle, std::optional<std::filesystem::path> answer) {
    // A cancelled dialog gives no path, and nothing is loaded.
    if (!answer) return;
    load_bouquet_file(handle, path_text(*answer));
}

}  // namespace shell
