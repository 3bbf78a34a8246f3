#include "host/core/restart_backoff.h"

#include <algorithm>

namespace host {

std::chrono::milliseconds RestartBackoff::process_ended(Clock::time_point now) {
    if (made_at_ && now - *made_at_ >= kCalm) ends_in_run_ = 0;
    const int earlier = ends_in_run_;
    if (ends_in_run_ < 64) ++ends_in_run_;
    if (earlier == 0) return std::chrono::milliseconds(0);
    // 0.5 s doubled for each end after the second; the shift stays small.
    const int doublings = std::min(earlier - 1, 16);
    const std::chrono::milliseconds wait = kFirstWait * (1 << doublings);
    return std::min(wait, kLongestWait);
}

}  // namespace host
