#include "host/core/openers.h"

#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

extern char** environ;

namespace host {

namespace {

// How often children without a pidfd are looked at, in milliseconds.
constexpr int kPollMs = 200;

// A descriptor that becomes readable when the child ends, or -1. (Called
// directly: this C library's header declares the wrapper without C linkage.)
int pidfd_for(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

Openers::Openers(std::string program, std::size_t most)
    : program_(std::move(program)), most_(most), wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Openers::~Openers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (reaper_.joinable()) reaper_.join();
    for (const Child& child : children_)
        if (child.pidfd >= 0) ::close(child.pidfd);
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

Status Openers::open(const std::string& argument) {
    std::lock_guard lock(mutex_);
    if (children_.size() >= most_)
        return Status::failure("Not opened: " + std::to_string(most_) + " openers are still running");

    std::string program = program_;
    std::string arg = argument;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) return Status::failure("could not start " + program_ + ": " + std::strerror(err));
    children_.push_back({pid, pidfd_for(pid)});

    // A reaper that cannot start now is tried again with the next opener;
    // until then the ended ones wait as zombies.
    if (!reaper_.joinable()) {
        try {
            reaper_ = std::thread([this] { reap(); });
        } catch (const std::system_error&) {
        }
    }
    wake();
    return Status::success();
}

std::size_t Openers::running() {
    std::lock_guard lock(mutex_);
    return children_.size();
}

void Openers::wake() {
    if (wake_fd_ < 0) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
}

void Openers::reap() {
    std::vector<pollfd> fds;
    for (;;) {
        bool polled = wake_fd_ < 0;
        fds.clear();
        if (wake_fd_ >= 0) fds.push_back({wake_fd_, POLLIN, 0});
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            for (const Child& child : children_) {
                if (child.pidfd >= 0)
                    fds.push_back({child.pidfd, POLLIN, 0});
                else
                    polled = true;
            }
        }
        // Only this thread removes children, so every pidfd above stays open
        // while it waits.
        while (::poll(fds.data(), fds.size(), polled ? kPollMs : -1) < 0 && errno == EINTR) {
        }
        if (wake_fd_ >= 0) {
            std::uint64_t count = 0;
            (void)!::read(wake_fd_, &count, sizeof count);
        }

        std::lock_guard lock(mutex_);
        if (stopping_) return;
        std::erase_if(children_, [](const Child& child) {
            int status = 0;
            pid_t done = 0;
            while ((done = ::waitpid(child.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
            }
            // Ended, or no longer ours to wait for.
            if (done == 0) return false;
            if (child.pidfd >= 0) ::close(child.pidfd);
            return true;
        });
    }
}

}  // namespace host
