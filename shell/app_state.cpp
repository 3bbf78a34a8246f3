/*
 * Implements a poisoning lock around AppState. A guard takes the mutex, refuses a lock that is
 * already poisoned, and poisons it when the guard is destroyed by an exception that began while it
 * held the lock.
 */
#include "shell/app_state.h"

#include <exception>

#include "host/fatal.h"

namespace shell {

AppStateGuard::AppStateGuard(SharedAppState& shared)
    : shared_(shared), lock_(shared.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {
    if (shared_.poisoned_.load())
        host::fatal("the AppState lock is poisoned: an earlier holder failed while holding it");
    shared_.held_.store(true);
}

AppStateGuard::AppStateGuard(std::shared_ptr<SharedAppState> owned) : AppStateGuard(*owned) {
    owned_ = std::move(owned);
}

AppStateGuard::~AppStateGuard() {
    // Comparing with the count at entry ignores an exception that was already in flight when the
    // guard was made.
    if (std::uncaught_exceptions() > exceptions_at_entry_) shared_.poisoned_.store(true);
    shared_.held_.store(false);
}

AppState& AppStateGuard::operator*() const { return shared_.state_; }
AppState* AppStateGuard::operator->() const { return &shared_.state_; }

AppStateGuard lock_app_state(const host::HostHandle& handle) {
    return AppStateGuard(handle.state<SharedAppState>());
}

}  // namespace shell
