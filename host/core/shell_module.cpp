// The shell module: a page may open a web or mail address with the
// desktop's handler, and nothing else.
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>
#include <thread>

#include "host/core/arguments.h"
#include "host/core/core_modules.h"
#include "host/core/table_module.h"

extern char** environ;

namespace host {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i]) return false;
    return true;
}

bool may_open(std::string_view address) {
    for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://", "mailto:"})
        if (starts_with_ignoring_case(address, scheme) && address.size() > scheme.size()) return true;
    return false;
}

}  // namespace

Status launch_with_xdg_open(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) return Status::failure("could not start xdg-open: " + std::string(std::strerror(err)));
    // Reaped in the background so that no child is left behind; without a
    // thread for it the opener stays a zombie until the program ends.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
    return Status::success();
}

std::unique_ptr<Module> shell_module(Launcher launcher) {
    OperationTable ops;
    ops["open"] = [launcher](const OperationCall& call) {
        auto address = text_argument(call.args, call.key, "path");
        if (!call.check(address)) return;
        if (!may_open(*address)) return call.fail("Not allowed to open: " + *address);
        call.answer(launcher(*address));
    };
    // execute, spawn, kill and stdin_write are not offered: the gate answers
    // them with its "no operation" error.
    return std::make_unique<TableModule>("shell", std::move(ops));
}

std::unique_ptr<Module> shell_module() { return shell_module(launch_with_xdg_open); }

}  // namespace host
