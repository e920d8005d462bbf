// A few worker threads for the work a command hands out and waits for, such as the slices of an
// index build. They live as long as the command that made them, so none runs while a child
// program runs or the menu waits. A worker takes no signal but the faults of its own reads (the
// ending signals stay with the main thread, which alone decides an exit), never touches the
// terminal, and decides nothing: what a task finds, a failure too, it leaves for the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mirdan::system {

// How many workers a command may start: MIRDAN_THREADS when it is set to a number (1 and 0:
// none, the single-threaded path), else one for each processor beside the main thread's.
std::size_t worker_count();

class Workers {
public:
    // count threads (none for 0) with every signal blocked but the faults of a read, started
    // with the first task posted: a command that hands nothing out starts none.
    explicit Workers(std::size_t count);
    // Asks the tasks to stop (stopping()), lets the running ones end, drops the queued ones
    // and joins the threads.
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    std::size_t size() const { return count_; }
    // Queues task for the next free worker. A task must not throw: it carries its failure.
    void post(std::function<void()> task);
    // True once the workers are to stop: a long task looks now and then and ends early.
    bool stopping() const { return stop_.load(std::memory_order_relaxed); }

    // Waits until done() holds, calling between() at least every few milliseconds on the
    // calling thread (the main thread checks its signals there, and may throw). done() is
    // read after each task a worker finishes.
    template <typename Done, typename Between>
    void wait_until(Done done, Between between) {
        std::unique_lock lock(mutex_);
        while (!done()) {
            lock.unlock();
            between();
            lock.lock();
            if (done()) break;
            finished_.wait_for(lock, std::chrono::milliseconds(2));
        }
    }

private:
    void work();
    void start();

    std::mutex mutex_;
    std::condition_variable has_work_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> tasks_;
    std::atomic<bool> stop_{false};
    std::size_t count_ = 0;
    std::once_flag started_;
    std::vector<std::thread> threads_;
};

}  // namespace mirdan::system
