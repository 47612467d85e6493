#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace NaxTest {

// How long a test waits for what is bound to happen before it counts as hung. It only ends a
// test that would hang otherwise: a machine loaded by parallel builds must never reach it.
inline constexpr int kHungAfterMs = 60000;

// Polls the condition until it holds (true) or the wait counts as hung (false), without
// running the event loop: for waits on another thread or on the server while the GUI thread
// must stay still. QTest::qWaitFor is the wait that runs the event loop.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = kHungAfterMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace NaxTest
