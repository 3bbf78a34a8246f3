#include <gtest/gtest.h>

#include <vector>

#include "host/core/restart_backoff.h"

namespace {

using host::RestartBackoff;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RestartBackoff, WaitsLongerAfterEachEndInARunUpToThirtySeconds) {
    RestartBackoff backoff;
    auto now = RestartBackoff::Clock::time_point{} + seconds(1000);
    std::vector<long long> waits;
    for (int i = 0; i < 12; ++i) {
        const milliseconds wait = backoff.process_ended(now);
        waits.push_back(wait.count());
        // The views come back after the wait and end again soon after.
        now += wait;
        backoff.views_made(now);
        now += seconds(2);
    }
    EXPECT_EQ(waits, (std::vector<long long>{0, 500, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000,
                                              30000, 30000}));
}

TEST(RestartBackoff, ARunEndsOnceTheViewsLiveForACalmMinute) {
    struct Case {
        seconds alive;
        long long wait;  // after the fourth end, three of them in the run
    };
    for (const Case c : {Case{seconds(59), 2000}, Case{seconds(60), 0}, Case{seconds(3600), 0}}) {
        SCOPED_TRACE(c.alive.count());
        RestartBackoff backoff;
        auto now = RestartBackoff::Clock::time_point{} + seconds(1000);
        for (int i = 0; i < 3; ++i) {
            now += backoff.process_ended(now);
            backoff.views_made(now);
        }
        now += c.alive;
        EXPECT_EQ(backoff.process_ended(now).count(), c.wait);
        // A fresh run grows again from the start.
        backoff.views_made(now);
        if (c.wait == 0) {
            EXPECT_EQ(backoff.process_ended(now + seconds(1)).count(), 500);
        }
    }
}

}  // namespace
