#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "host/core/openers.h"

namespace host {
namespace {

// Waits up to ten seconds for `done`.
template <class Condition>
bool eventually(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(Openers, AtMostAFewRunAtOnceAndEachEndedOneIsReaped) {
    // `sleep` stands in for the desktop's opener: its argument is how long it runs.
    Openers openers("sleep", 3);
    EXPECT_TRUE(openers.open("0.2"));
    EXPECT_TRUE(openers.open("3"));
    EXPECT_TRUE(openers.open("3"));
    const Status refused = openers.open("0");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Not opened: 3 openers are still running");
    EXPECT_EQ(openers.running(), 3u);

    // The short one ends and is reaped, which frees its place.
    ASSERT_TRUE(eventually([&] { return openers.running() == 2; }));
    EXPECT_TRUE(openers.open("0"));
    ASSERT_TRUE(eventually([&] { return openers.running() == 2; }));
}

TEST(Openers, AProgramThatCannotStartIsAnErrorAndTakesNoPlace) {
    Openers openers("no-such-opener-program", 1);
    for (int i = 0; i < 2; ++i) {
        const Status failed = openers.open("https://example.org");
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.error(), "could not start no-such-opener-program: No such file or directory");
    }
    EXPECT_EQ(openers.running(), 0u);
}

}  // namespace
}  // namespace host
