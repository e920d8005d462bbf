// Threads that take no signal: every signal stays with the main thread, which alone decides
// how the program ends.
#pragma once

#include <functional>
#include <thread>

namespace mirdan::system {

// Starts work on a thread of its own with every signal blocked.
std::thread start_signal_free_thread(std::function<void()> work);

}  // namespace mirdan::system
