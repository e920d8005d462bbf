// Tasks run on worker threads, their output written by the thread that submitted them, in the
// order submitted. A worker writes its task's output in blocks; the oldest task's blocks are
// written as they come, the others' kept up to a bound, beyond which their workers wait, so
// that memory stays bounded however much a text prints. Workers take no signal and decide
// nothing: a task's failure is handed back and raised at its turn on the submitting thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mirdan::command_line {

class OrderedWork {
public:
    // Output of a task, a piece at a time; false when the run is ending and the task should stop.
    using Emit = std::function<bool(std::string_view)>;
    // Called now and then by a task: it throws to end the task when the run is ending.
    using Checkpoint = std::function<void()>;
    using Task = std::function<void(const Emit& emit, const Checkpoint& checkpoint)>;

    explicit OrderedWork(std::size_t workers);
    // Ends every task under way and waits for the workers.
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    void submit(Task task);
    std::size_t in_flight() const { return jobs_.size(); }
    // Writes the oldest task's output through write as it comes, until the task has ended,
    // calling checkpoint while it waits; then raises what the task threw, if anything. False
    // when write said to stop: the tasks under way are ended.
    bool finish_oldest(const Emit& write, const Checkpoint& checkpoint);

private:
    struct Job {
        Task task;
        std::string current;               // the block being filled, the worker's alone
        std::deque<std::string> blocks;    // filled, not yet written
        bool claimed = false;
        bool done = false;
        bool oldest = false;
        std::exception_ptr failure;
    };
    struct Stopped {};

    void work();
    bool put_block(Job& job, std::unique_lock<std::mutex>& lock);

    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kHeldAtMost = 4 * 1024 * 1024;   // of the tasks not yet oldest

    std::mutex mutex_;
    std::condition_variable for_workers_;   // a task to take, or the end
    std::condition_variable for_main_;      // a block or a task's end
    std::condition_variable for_room_;      // room for blocks, or the oldest task changed
    std::deque<std::shared_ptr<Job>> jobs_; // oldest first; the submitting thread's
    std::size_t held_ = 0;                  // bytes in blocks of tasks not yet oldest
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace mirdan::command_line
