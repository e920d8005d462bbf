// A file written behind: its buffers are written by another thread in the order they filled.
// What reaches the file, what close() and failed() say, and where the writes stop when one
// fails are what the file written by its own thread gives, for every run of writes; what a
// write throws comes back out of the file's own calls.
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "base/program_exit.hpp"
#include "files/file.hpp"
#include "files/write_behind.hpp"
#include "support/test_support.hpp"
#include "support/write_faults.hpp"

namespace mirdan::files {
namespace {

using testing::read_file;

// Runs what it is handed on a thread of its own, in order.
class QueueThread final : public WriteBehind {
public:
    QueueThread() : thread_([this] { run(); }) {}
    ~QueueThread() override {
        {
            std::lock_guard hold(lock_);
            stop_ = true;
        }
        more_.notify_one();
        thread_.join();
    }
    void hand_over(std::function<void()> write) override {
        {
            std::lock_guard hold(lock_);
            writes_.push_back(std::move(write));
        }
        more_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> write;
            {
                std::unique_lock hold(lock_);
                more_.wait(hold, [&] { return stop_ || !writes_.empty(); });
                if (writes_.empty()) return;
                write = std::move(writes_.front());
                writes_.pop_front();
            }
            write();
        }
    }
    std::mutex lock_;
    std::condition_variable more_;
    std::deque<std::function<void()>> writes_;
    bool stop_ = false;
    std::thread thread_;
};

class WriteBehindTest : public testing::TempDirTest {};

// A run of writes of every size, each kind of call, line feeds and their CRs across buffers.
void write_run(File& f) {
    std::string record;
    for (int i = 0; i < 3000; ++i) {
        record.assign(static_cast<std::size_t>(1 + (i * 37) % 400), static_cast<char>('a' + i % 26));
        if (i % 3 == 0) record += '\n';
        if (i % 5 == 0) {
            f.write_stored(record);
        } else if (i % 7 == 0) {
            for (char c : record) f.put(static_cast<unsigned char>(c));
        } else {
            f.write(record);
        }
    }
    f.write(std::string(3 * File::kBufferSize + 17, 'z'));   // more than a buffer in one call
}

struct Outcome {
    std::string bytes;
    bool closed = false;
    bool failed = false;
};

// The run written into name, behind or not, with the file set up by setup.
Outcome written(const std::string& name, bool behind, FileKind kind, const std::function<void(File&)>& setup = {}) {
    QueueThread thread;
    File f;
    EXPECT_TRUE(f.open(name, FileMode::write, kind));
    if (setup) setup(f);
    if (behind) f.write_behind(thread);
    write_run(f);
    Outcome out;
    out.closed = f.close();
    out.failed = f.failed();
    out.bytes = read_file(name);
    return out;
}

void expect_same(const Outcome& own, const Outcome& behind, const std::string& trace) {
    EXPECT_EQ(own.bytes.size(), behind.bytes.size()) << trace;
    EXPECT_TRUE(own.bytes == behind.bytes) << trace;
    EXPECT_EQ(own.closed, behind.closed) << trace;
    EXPECT_EQ(own.failed, behind.failed) << trace;
}

TEST_F(WriteBehindTest, TheBytesAndTheFailuresAreThoseOfTheFileWrittenByItself) {
    const auto records_whole = [](File& f) { f.keep_records_whole(); };
    const auto written_back = [](File& f) { f.write_back_every(std::size_t{1} << 16); };
    for (FileKind kind : {FileKind::text, FileKind::binary}) {
        for (long budget : {-1L, 0L, 5L, 65535L, 65536L, 300000L, 900000L}) {
            for (int setup = 0; setup < 3; ++setup) {
                const std::string trace = std::string(kind == FileKind::text ? "text" : "binary") + " budget " +
                                          std::to_string(budget) + " setup " + std::to_string(setup);
                const std::function<void(File&)> set = setup == 1   ? std::function<void(File&)>(records_whole)
                                                       : setup == 2 ? std::function<void(File&)>(written_back)
                                                                    : nullptr;
                Outcome own, behind;
                {
                    if (budget >= 0) fault::fail_writes_after("own", budget);
                    own = written("own.txt", false, kind, set);
                    fault::clear();
                }
                {
                    if (budget >= 0) fault::fail_writes_after("behind", budget);
                    behind = written("behind.txt", true, kind, set);
                    fault::clear();
                }
                expect_same(own, behind, trace);
                if (budget > 0 && budget < 900000) {
                    EXPECT_FALSE(behind.closed) << trace;
                }
                if (setup == 1 && budget > 0 && budget < 900000) {
                    // A failed write of whole records leaves no torn one.
                    EXPECT_TRUE(behind.bytes.empty() || behind.bytes.back() == '\n') << trace;
                }
            }
        }
    }
}

// A write that throws (a signal taken there) has it thrown again by the file's next call
// that hands a buffer over or waits for the writes; the bytes before it are on the disk.
TEST_F(WriteBehindTest, WhatAWriteThrowsComesOutOfTheFilesOwnCalls) {
    for (long budget : {10L, 70000L, 200000L}) {
        SCOPED_TRACE(budget);
        QueueThread thread;
        File f;
        ASSERT_TRUE(f.open("ended.bin", FileMode::write, FileKind::binary));
        f.write_behind(thread);
        fault::end_program_after("ended", budget, SIGTERM);
        int status = 0;
        try {
            write_run(f);
            f.flush();
        } catch (const base::ProgramExit& e) {
            status = e.status();
        }
        fault::clear();
        EXPECT_EQ(status, 128 + SIGTERM);
        EXPECT_TRUE(f.close());   // once: what was thrown is not thrown again
        const std::string clean = written("clean.bin", false, FileKind::binary).bytes;
        const std::string ended = read_file("ended.bin");
        ASSERT_GE(ended.size(), static_cast<std::size_t>(budget));
        EXPECT_TRUE(ended.compare(0, static_cast<std::size_t>(budget), clean, 0, static_cast<std::size_t>(budget)) == 0);
    }
}

}  // namespace
}  // namespace mirdan::files
