// The program's only mutable state: which pieces the user wants on screen,
// behind one mutex in the host's state store.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "host/host.h"

namespace shell {

struct AppState {
    bool vase_visible = true;
    bool stuffie_visible = true;
    bool card_visible = true;
    bool operator==(const AppState&) const = default;
};

class SharedAppState;

// Holds the lock for its lifetime. If its holder leaves by an exception, the
// lock is poisoned: every later attempt to take it is fatal.
class AppStateGuard {
public:
    explicit AppStateGuard(SharedAppState& shared);
    // Keeps the record alive for as long as the lock is held.
    explicit AppStateGuard(std::shared_ptr<SharedAppState> owned);
    ~AppStateGuard();
    AppStateGuard(const AppStateGuard&) = delete;
    AppStateGuard& operator=(const AppStateGuard&) = delete;

    AppState& operator*() const;
    AppState* operator->() const;

private:
    std::shared_ptr<SharedAppState> owned_;  // destroyed after the lock is released
    SharedAppState& shared_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_entry_;
};

class SharedAppState {
public:
    explicit SharedAppState(AppState initial = {}) : state_(initial) {}
    SharedAppState(const SharedAppState&) = delete;
    SharedAppState& operator=(const SharedAppState&) = delete;

    // Takes the lock; a poisoned lock is fatal.
    AppStateGuard lock() { return AppStateGuard(*this); }

    // Whether some guard holds the lock at this moment.
    bool held() const { return held_.load(); }
    bool poisoned() const { return poisoned_.load(); }

private:
    friend class AppStateGuard;
    std::mutex mutex_;
    AppState state_;
    std::atomic<bool> held_{false};
    std::atomic<bool> poisoned_{false};
};

// The record from the handle's state store, locked.
AppStateGuard lock_app_state(const host::HostHandle& handle);

}  // namespace shell
