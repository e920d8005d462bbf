// The floor of a workload that must write given bytes: reads the files it is told to read, then
// writes each named file afresh with as many bytes as MIRDAN wrote there, 64 KiB a write, and
// syncs the ones marked so before it ends, as MIRDAN syncs what it renames into place. The
// harness runs it as one more side of a row, so the row shows how far MIRDAN is from it.
//
// By default the files are written one after the other on one thread: no program that reads
// and writes those bytes through the page cache on one core ends sooner (the floor of H, which
// reads its text and then writes its index). With --parallel each named file is written on a
// thread of its own, all at once, each still 64 KiB a write and synced where marked: the floor
// of a search, whose console, result text and note file may be written on threads of their own.
//
//     write_floor [--parallel] [--read FILE]... [--sync] NAME SIZE [[--sync] NAME SIZE]...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kStep = 64 * 1024;

struct Output {
    const char* name = nullptr;
    std::size_t size = 0;
    bool sync = false;
};

bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w <= 0) return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool read_whole(const char* name, std::vector<char>& buffer) {
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t r = 0;
    while ((r = ::read(fd, buffer.data(), buffer.size())) > 0) {
    }
    ::close(fd);
    return r == 0;
}

// Writes one file from its own buffer (so that threads share nothing they write); false, with
// the reason on standard error, when a call fails.
bool write_output(const Output& out) {
    std::vector<char> buffer(kStep);
    for (std::size_t i = 0; i < kStep; ++i) buffer[i] = "the floor of the output. \n"[i % 26];
    int fd = ::open(out.name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(out.name);
        return false;
    }
    for (std::size_t done = 0; done < out.size; done += kStep) {
        if (!write_all(fd, buffer.data(), std::min(kStep, out.size - done))) {
            std::perror(out.name);
            ::close(fd);
            return false;
        }
    }
    if ((out.sync && ::fdatasync(fd) != 0) || ::close(fd) != 0) {
        std::perror(out.name);
        return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr, "usage: write_floor [--parallel] [--read FILE]... [--sync] NAME SIZE ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    bool parallel = i < argc && std::strcmp(argv[i], "--parallel") == 0;
    if (parallel) ++i;
    std::vector<char> buffer(kStep);
    for (; i + 1 < argc && std::strcmp(argv[i], "--read") == 0; i += 2) {
        if (!read_whole(argv[i + 1], buffer)) {
            std::perror(argv[i + 1]);
            return 1;
        }
    }
    std::vector<Output> outputs;
    while (i < argc) {
        Output out;
        out.sync = std::strcmp(argv[i], "--sync") == 0;
        if (out.sync) ++i;
        if (i + 1 >= argc) return usage();
        out.name = argv[i];
        out.size = std::strtoull(argv[i + 1], nullptr, 10);
        outputs.push_back(out);
        i += 2;
    }
    if (outputs.empty()) return usage();
    if (!parallel) {
        for (const Output& out : outputs) {
            if (!write_output(out)) return 1;
        }
        return 0;
    }
    std::atomic<bool> failed{false};
    std::vector<std::thread> writers;
    writers.reserve(outputs.size());
    for (const Output& out : outputs) {
        writers.emplace_back([&failed, &out] {
            if (!write_output(out)) failed = true;
        });
    }
    for (std::thread& w : writers) w.join();
    return failed ? 1 : 0;
}
