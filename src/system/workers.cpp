// The worker threads: a queue under one lock, each thread started with the signals blocked.
#include "system/workers.hpp"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "system/process.hpp"

namespace mirdan::system {

std::size_t worker_count() {
    const std::string set = environment_value("MIRDAN_THREADS");
    if (!set.empty()) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(set.c_str(), &end, 10);
        if (end != set.c_str() && *end == '\0') return n <= 1 ? 0 : std::min<unsigned long>(n, 64);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min<unsigned>(cores - 1, 64);
}

Workers::Workers(std::size_t count) : count_(count) {}

void Workers::start() {
    // A thread starts with the mask of the one that makes it. The faults of a read stay open:
    // a read of a mapping cut short beneath it is mended by the guard of the file images, and
    // the others cannot be held off.
    sigset_t blocked;
    sigset_t before;
    sigfillset(&blocked);
    for (int sig : {SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP}) sigdelset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    threads_.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) threads_.emplace_back([this] { work(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true, std::memory_order_relaxed);
        tasks_.clear();
    }
    has_work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void Workers::post(std::function<void()> task) {
    std::call_once(started_, [this] { start(); });   // workers post too, once started
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    has_work_.notify_one();
}

void Workers::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            has_work_.wait(lock, [&] { return stop_.load(std::memory_order_relaxed) || !tasks_.empty(); });
            if (tasks_.empty()) return;   // stopping, nothing left
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        {
            // Under the lock, so that a waiter between its test and its wait cannot miss it.
            std::lock_guard lock(mutex_);
        }
        finished_.notify_all();
    }
}

}  // namespace mirdan::system
