// The workers: how many a command may start, what runs on them, and which signals they take.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <thread>

#include "support/test_support.hpp"
#include "system/workers.hpp"

namespace mirdan::system {
namespace {

TEST(Workers, TheirNumberFromTheEnvironment) {
    const std::size_t cores = std::thread::hardware_concurrency();
    // hardware_concurrency may answer 0 when it cannot tell; testing for <= 1 first keeps the
    // unsigned subtraction from wrapping to a huge count.
    const std::size_t by_cores = cores <= 1 ? 0 : cores - 1;
    struct Case {
        const char* value;
        std::size_t count;
    };
    // A plain number is the count itself, except that 1 gives no workers, just as 0 does, and 1000
    // is cut to 64. Text that is not wholly a number, such as 4x, falls back to the cores.
    const Case cases[] = {{"1", 0}, {"0", 0}, {"2", 2}, {"4", 4}, {"1000", 64},
                          {"four", by_cores}, {"4x", by_cores}, {"", by_cores}, {nullptr, by_cores}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        testing::ScopedVariable threads("MIRDAN_THREADS", c.value);
        EXPECT_EQ(worker_count(), c.count);
    }
}

TEST(Workers, RunEveryTaskWithTheEndingSignalsBlocked) {
    std::atomic<int> ran{0};
    std::atomic<int> blocked{0};
    std::atomic<int> faults_open{0};
    {
        Workers workers(3);
        EXPECT_EQ(workers.size(), 3u);
        for (int i = 0; i < 50; ++i) {
            workers.post([&] {
                sigset_t mask;
                // With a null set the call changes nothing and only reports the mask of the worker
                // running the task.
                pthread_sigmask(SIG_BLOCK, nullptr, &mask);
                if (sigismember(&mask, SIGINT) && sigismember(&mask, SIGTERM) && sigismember(&mask, SIGHUP) &&
                    sigismember(&mask, SIGQUIT) && sigismember(&mask, SIGTSTP)) {
                    ++blocked;
                }
                if (!sigismember(&mask, SIGBUS) && !sigismember(&mask, SIGSEGV)) ++faults_open;
                // Counted last, so that once the wait below sees 50 the other two counters are
                // complete as well.
                ++ran;
            });
        }
        workers.wait_until([&] { return ran.load() == 50; }, [] {});
    }
    EXPECT_EQ(ran.load(), 50);
    EXPECT_EQ(blocked.load(), 50);
    EXPECT_EQ(faults_open.load(), 50);
    // The thread that made them keeps its own mask.
    sigset_t mine;
    pthread_sigmask(SIG_BLOCK, nullptr, &mine);
    EXPECT_FALSE(sigismember(&mine, SIGINT));
}

TEST(Workers, StopWhenTheyGo) {
    std::atomic<bool> saw_stop{false};
    std::atomic<bool> started{false};
    {
        Workers workers(1);
        workers.post([&] {
            started = true;
            while (!workers.stopping()) std::this_thread::yield();
            saw_stop = true;
        });
        // The task must be in its loop before the block ends: the destructor then meets a busy
        // worker, which leaves only when stopping() turns true.
        workers.wait_until([&] { return started.load(); }, [] {});
    }
    EXPECT_TRUE(saw_stop.load());
}

}  // namespace
}  // namespace mirdan::system
