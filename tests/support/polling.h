// Waiting with a deadline: a condition is looked at until it holds or the
// time is up, never a fixed sleep that hopes the moment has come.
#pragma once

#include <functional>

constexpr int poll_interval_ms = 25;

// Checks `condition` at once, then every interval_ms, and a last time at the
// deadline; returns whether it came to hold within timeout_ms.
bool poll_until(
    const std::function<bool()>& condition, int timeout_ms, int interval_ms = poll_interval_ms);
