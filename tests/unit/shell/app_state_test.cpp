/*
 * Tests the lock around the shared app state. A guard from lock() marks the lock held until the
 * guard is destroyed. A guard dropped by a throw poisons the lock, and every later lock() then
 * ends the process with the host's fatal exit code and message.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/fatal.h"
#include "shell/app_state.h"
#include "tests/unit/shell/printers.h"

namespace {

TEST(AppStateLock, CleanHolderLeavesItUsable) {
    shell::SharedAppState shared;
    {
        auto state = shared.lock();
        EXPECT_TRUE(shared.held());
        // The write goes through the guard, and the next lock() below sees it, so the guard gives
        // access to the shared state itself rather than to a copy.
        state->card_visible = false;
    }
    EXPECT_FALSE(shared.held());
    EXPECT_FALSE(shared.poisoned());
    EXPECT_EQ(*shared.lock(), (shell::AppState{true, true, false}));
}

TEST(AppStateLock, HolderFailingWithTheLockPoisonsIt) {
    // The threadsafe style runs the death statement in a freshly started child process, so the
    // exit is checked without ending this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    shell::SharedAppState shared;
    // A lock taken and released cleanly while another exception unwinds
    // (here in a destructor) does not poison.
    struct LocksOnTheWayOut {
        shell::SharedAppState& shared;
        ~LocksOnTheWayOut() { shared.lock()->vase_visible = false; }
    };
    try {
        LocksOnTheWayOut on_the_way_out{shared};
        throw std::runtime_error("unrelated");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(shared.poisoned());

    // Here the throw happens while the guard is alive, so the guard is destroyed during that
    // unwinding, which is the case that poisons.
    try {
        auto state = shared.lock();
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(shared.poisoned());
    EXPECT_FALSE(shared.held());
    EXPECT_EXIT(shared.lock(), testing::ExitedWithCode(host::kFatalExitCode), "AppState lock is poisoned");
}

}  // namespace
