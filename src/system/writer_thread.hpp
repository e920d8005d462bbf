// One thread that runs the writes handed to it, in the order they were handed over, for the
// one thread that hands them (the main thread). The hand-over takes no lock and, while the
// writer is busy or has just been, makes no system call: the writer looks for work a little
// while before it sleeps, and only a writer asleep is woken. Its signals are blocked as the
// workers' are: it decides nothing, what a write meets goes back with the write.
// The writer looks for work for 2 ms after its last write, then sleeps until one is posted.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace mirdan::system {

class WriterThread {
public:
    // The thread starts with the first write posted.
    WriterThread();
    // Runs what was handed over, then ends the thread.
    ~WriterThread();
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    // Queues write to run after every write queued before it; waits while the queue is full.
    // write must not throw.
    void post(std::function<void()> write);

private:
    void start();
    void run();
    void ring();   // wakes a writer asleep, or about to sleep

    static constexpr std::size_t kSlots = 16;
    std::array<std::function<void()>, kSlots> slots_;
    std::atomic<std::uint64_t> posted_{0};   // writes queued, ever; the poster's
    std::atomic<std::uint64_t> ran_{0};      // writes run, ever; the writer's
    std::atomic<bool> asleep_{false};
    std::atomic<std::uint32_t> bell_{0};     // what a writer asleep waits on
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace mirdan::system
