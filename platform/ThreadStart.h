#pragma once
// Starting a thread can fail: the system may refuse one (too many threads,
// no memory for its stack), and std::thread then throws. Every thread the
// editor starts goes through here, so that a refusal comes back as false
// and the caller does the work on its own thread instead of the editor
// ending in the middle of a load or a save.
#include <thread>
#include <utility>

namespace platform {

// Whether the next start is to be refused as the system refuses one (tests only).
bool ThreadStartRefusedForTest();

// Starts `thread` running `body`; false, with `thread` left empty, where
// the thread could not be started.
template <class Body> bool TryStartThread(std::thread& thread, Body&& body) noexcept {
    if (ThreadStartRefusedForTest()) return false;
    try {
        thread = std::thread(std::forward<Body>(body));
        return true;
    } catch (...) {
        // Only the start can throw here: what the body throws stays on its thread.
        return false;
    }
}

// For tests: of the thread starts from now on, the first `allowed` go
// ahead and the `refused` after them are refused. The starts refused so far
// are counted (the count goes back to zero here).
void RefuseThreadStartsForTest(unsigned allowed, unsigned refused);
unsigned ThreadStartsRefusedForTest();

} // namespace platform
