// The writer thread runs what it is handed in order, all of it before it ends, and is woken
// from its sleep by the next hand-over.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "system/writer_thread.hpp"

namespace mirdan::system {
namespace {

TEST(WriterThreadTest, RunsEveryWriteInOrderBeforeItEnds) {
    std::vector<int> ran;
    {
        WriterThread writer;
        for (int i = 0; i < 5000; ++i) writer.post([&ran, i] { ran.push_back(i); });
    }
    ASSERT_EQ(ran.size(), 5000u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(WriterThreadTest, AWriterAsleepIsWokenByTheNextWrite) {
    std::atomic<int> ran{0};
    WriterThread writer;
    for (int round = 0; round < 3; ++round) {
        // Long enough for the writer to have gone to sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.post([&ran] { ran.fetch_add(1); });
        for (int waited = 0; ran.load() == round && waited < 10000; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(ran.load(), round + 1);
    }
}

// Ended at any moment of its looking for work, or of its going to sleep, it ends (a writer
// that went to sleep just as it was told to end would wait for ever).
TEST(WriterThreadTest, EndsWhenToldToAtAnyMoment) {
    for (int i = 0; i < 120; ++i) {
        WriterThread writer;
        if (i % 2 == 0) writer.post([] {});
        std::this_thread::sleep_for(std::chrono::microseconds(i * 40));
    }
}

}  // namespace
}  // namespace mirdan::system
