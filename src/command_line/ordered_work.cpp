/*
 * Runs tasks in parallel while their output leaves in order. submit queues a job, a worker in work
 * claims the first unclaimed one, and finish_oldest drains the front job until it is done. The
 * mutex guards the queue, the filled blocks and the held byte count; a block being filled belongs
 * to its worker and needs no lock. finish_oldest reads the front of the queue unchecked, so call
 * it only while in_flight is above zero.
 */
#include "command_line/ordered_work.hpp"

#include <chrono>

#include "system/signal_free_thread.hpp"

namespace mirdan::command_line {

OrderedWork::OrderedWork(std::size_t workers) {
    for (std::size_t i = 0; i < workers; ++i) threads_.push_back(system::start_signal_free_thread([this] { work(); }));
}

// Idle workers wake and return; a running task learns of the end at its next full block or
// checkpoint, and one that reaches neither is waited for until it finishes.
OrderedWork::~OrderedWork() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for_workers_.notify_all();
    for_room_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void OrderedWork::submit(Task task) {
    auto job = std::make_shared<Job>();
    job->task = std::move(task);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
    }
    for_workers_.notify_one();
}

// A filled block handed over; a task not yet the oldest waits while the blocks held are many.
bool OrderedWork::put_block(Job& job, std::unique_lock<std::mutex>& lock) {
    // Counted before the move empties current. The bound is tested only afterwards, so held_ can
    // pass it by the blocks just added.
    if (!job.oldest) held_ += job.current.size();
    job.blocks.push_back(std::move(job.current));
    job.current = std::string();
    for_main_.notify_one();
    for_room_.wait(lock, [&] { return stopping_ || job.oldest || held_ <= kHeldAtMost; });
    return !stopping_;
}

void OrderedWork::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::shared_ptr<Job> job;
        for_workers_.wait(lock, [&] {
            if (stopping_) return true;
            for (const std::shared_ptr<Job>& j : jobs_) {
                if (!j->claimed) return true;
            }
            return false;
        });
        if (stopping_) return;
        for (const std::shared_ptr<Job>& j : jobs_) {
            if (!j->claimed) {
                job = j;
                break;
            }
        }
        job->claimed = true;
        Task task = std::move(job->task);
        lock.unlock();
        const Emit emit = [&](std::string_view bytes) {
            job->current.append(bytes);
            if (job->current.size() < kBlock) return true;
            std::unique_lock block_lock(mutex_);
            return put_block(*job, block_lock);
        };
        const Checkpoint checkpoint = [&] {
            std::lock_guard check_lock(mutex_);
            if (stopping_) throw Stopped{};
        };
        std::exception_ptr failure;
        try {
            task(emit, checkpoint);
        } catch (const Stopped&) {
        } catch (...) {
            failure = std::current_exception();   // raised at the task's turn, by its submitter
        }
        task = nullptr;   // what it holds goes here, before its turn
        lock.lock();
        // The last, partly filled block is queued without waiting for room.
        if (!job->current.empty()) {
            if (!job->oldest) held_ += job->current.size();
            job->blocks.push_back(std::move(job->current));
        }
        job->failure = failure;
        job->done = true;
        for_main_.notify_one();
    }
}

bool OrderedWork::finish_oldest(const Emit& write, const Checkpoint& checkpoint) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Job> job = jobs_.front();
    // Set under the same lock as the subtraction, so that later blocks of this job are not
    // counted. Its worker may be waiting for room and must be woken, or both threads would wait on
    // each other.
    job->oldest = true;
    for (const std::string& block : job->blocks) held_ -= block.size();
    for_room_.notify_all();
    for (;;) {
        while (!job->blocks.empty()) {
            std::string block = std::move(job->blocks.front());
            job->blocks.pop_front();
            // Written unlocked, so that slow output does not hold up the workers.
            lock.unlock();
            const bool going = write(block);
            lock.lock();
            if (!going) {
                jobs_.pop_front();
                return false;
            }
        }
        if (job->done) break;
        // The timeout lets checkpoint run even when no block arrives.
        for_main_.wait_for(lock, std::chrono::milliseconds(10));
        lock.unlock();
        checkpoint();
        lock.lock();
    }
    jobs_.pop_front();
    for_room_.notify_all();
    // Raised after the job has left the queue, so the next call starts on the following task.
    if (job->failure) std::rethrow_exception(job->failure);
    return true;
}

}  // namespace mirdan::command_line
