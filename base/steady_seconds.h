// The one clock the audio layer times everything by: monotonic seconds.
#pragma once

#include <chrono>

inline double SteadySeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
