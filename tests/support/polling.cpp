/*
 * Looks at the condition between short sleeps, on the steady clock, so that setting the system's
 * time cannot stretch or cut the wait.
 */
#include "polling.h"

#include <chrono>
#include <thread>

bool poll_until(const std::function<bool()>& condition, int timeout_ms, int interval_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (condition())
            return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        auto pause = std::chrono::milliseconds(interval_ms);
        // With 10 ms left and an interval of 25, it sleeps 10.
        std::this_thread::sleep_for(deadline - now < pause ? deadline - now : pause);
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
    }
}
