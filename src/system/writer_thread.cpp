// The writer thread: a ring of queued writes between one poster and the writer.
#include "system/writer_thread.hpp"

#include <signal.h>

#include <chrono>

namespace mirdan::system {

namespace {

// How long the writer looks for work before it sleeps: long enough to span the gap between
// two buffers of a search, short against a prompt's wait.
constexpr auto kLooking = std::chrono::milliseconds(2);

}  // namespace

WriterThread::WriterThread() = default;

void WriterThread::start() {
    sigset_t blocked;
    sigset_t before;
    sigfillset(&blocked);
    for (int sig : {SIGBUS, SIGSEGV, SIGFPE, SIGILL, SIGTRAP}) sigdelset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WriterThread::~WriterThread() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    ring();
    thread_.join();
}

void WriterThread::ring() {
    bell_.fetch_add(1);
    bell_.notify_one();
}

void WriterThread::post(std::function<void()> write) {
    if (!thread_.joinable()) start();
    const std::uint64_t n = posted_.load(std::memory_order_relaxed);
    for (unsigned looks = 0; n - ran_.load(std::memory_order_acquire) == kSlots; ++looks) {
        if (looks >= 64) std::this_thread::yield();
    }
    slots_[n % kSlots] = std::move(write);
    posted_.store(n + 1);
    // A writer that saw no write posted is asleep, or about to be and then sees the bell rung.
    if (asleep_.load()) ring();
}

void WriterThread::run() {
    std::uint64_t next = 0;
    for (;;) {
        unsigned looks = 0;
        auto since = std::chrono::steady_clock::now();
        while (posted_.load(std::memory_order_acquire) == next) {
            if (stop_.load()) return;
            if (++looks < 64) continue;
            std::this_thread::yield();
            if (looks % 64 != 0 || std::chrono::steady_clock::now() - since < kLooking) continue;
            const std::uint32_t bell = bell_.load();
            asleep_.store(true);
            if (posted_.load() == next && !stop_.load()) bell_.wait(bell);
            asleep_.store(false);
            looks = 0;
            since = std::chrono::steady_clock::now();
        }
        std::function<void()>& write = slots_[next % kSlots];
        write();
        write = nullptr;
        ran_.store(++next, std::memory_order_release);
    }
}

}  // namespace mirdan::system
