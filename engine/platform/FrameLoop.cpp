/*
 * Calls frame() on the calling thread until it returns false, sleeping between calls when paced.
 */
#include "engine/platform/FrameLoop.hpp"

#include <chrono>
#include <thread>

namespace lumi {

void runFrameLoop(std::function<bool()> frame, bool paced, std::function<void()> finished) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    while (frame()) {
        if (!paced) continue;
        // Advancing the deadline by 16667 microseconds, not from the wake-up time, keeps small
        // oversleeps from adding up.
        next += std::chrono::microseconds(16667);
        const auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else if (now - next > std::chrono::milliseconds(100))
            next = now;  // fell behind: do not race to catch up
    }
    // An empty finished is allowed.
    if (finished) finished();
}

}  // namespace lumi
