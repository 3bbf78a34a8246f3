// How long the host waits before it makes the web views of a web process
// that ended again: at once after the first end of a run, then half a
// second, doubling after each further end, never more than 30 s. A run is
// over once the views made again have lived for a calm minute.
#pragma once

#include <chrono>
#include <optional>

namespace host {

// Not thread-safe: the host uses it on its event-loop thread only.
class RestartBackoff {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFirstWait{500};
    static constexpr std::chrono::milliseconds kLongestWait{30'000};
    static constexpr std::chrono::seconds kCalm{60};

    // The web process ended at `now`: the wait before its views are made again.
    std::chrono::milliseconds process_ended(Clock::time_point now);
    // Its views were made again at `now`.
    void views_made(Clock::time_point now) { made_at_ = now; }

    int ends_in_run() const { return ends_in_run_; }

private:
    int ends_in_run_ = 0;
    std::optional<Clock::time_point> made_at_;
};

}  // namespace host
