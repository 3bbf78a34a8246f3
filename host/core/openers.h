// The desktop's opener, started for the shell module's "open": at most a few
// run at once, and one thread reaps them all as they end, so that no call
// costs a thread and no ended opener stays a zombie.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/result.h"

namespace host {

inline constexpr std::size_t kMostOpeners = 4;

class Openers {
public:
    // `program` is looked up on PATH and started with one argument.
    explicit Openers(std::string program, std::size_t most = kMostOpeners);
    // Stops the reaper; openers still running are left to end on their own.
    ~Openers();
    Openers(const Openers&) = delete;
    Openers& operator=(const Openers&) = delete;

    // Any thread. Starts `program argument` directly (no shell), or refuses
    // while `most` openers are still running.
    Status open(const std::string& argument);
    // Openers started and not yet reaped.
    std::size_t running();

private:
    struct Child {
        pid_t pid;
        int pidfd;  // -1 where the system gives none: then polled
    };
    void reap();
    void wake();

    const std::string program_;
    const std::size_t most_;
    const int wake_fd_;
    std::mutex mutex_;
    std::vector<Child> children_;
    bool stopping_ = false;
    std::thread reaper_;  // started with the first opener
};

}  // namespace host
