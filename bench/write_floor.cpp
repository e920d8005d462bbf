// The floor of a workload that must write given bytes: reads the files it is told to read, then
// writes each named file afresh with as many bytes as MIRDAN wrote there, 64 KiB a write, and
// syncs the ones marked so before it ends, as MIRDAN syncs what it renames into place. No
// program that writes those bytes through the page cache on one core can end sooner; the
// harness runs it as one more side of a row, so the row shows how far MIRDAN is from it.
//
//     write_floor [--read FILE]... [--sync] NAME SIZE [[--sync] NAME SIZE]...
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kStep = 64 * 1024;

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

int usage() {
    std::fprintf(stderr, "usage: write_floor [--read FILE]... [--sync] NAME SIZE ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char> buffer(kStep);
    for (std::size_t i = 0; i < kStep; ++i) buffer[i] = "the floor of the output. \n"[i % 26];
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "--read") == 0; i += 2) {
        if (!read_whole(argv[i + 1], buffer)) {
            std::perror(argv[i + 1]);
            return 1;
        }
    }
    if (i == argc) return usage();
    while (i < argc) {
        bool sync = std::strcmp(argv[i], "--sync") == 0;
        if (sync) ++i;
        if (i + 1 >= argc) return usage();
        const char* name = argv[i];
        std::size_t size = std::strtoull(argv[i + 1], nullptr, 10);
        i += 2;
        int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(name);
            return 1;
        }
        for (std::size_t done = 0; done < size; done += kStep) {
            if (!write_all(fd, buffer.data(), std::min(kStep, size - done))) {
                std::perror(name);
                return 1;
            }
        }
        if ((sync && ::fdatasync(fd) != 0) || ::close(fd) != 0) {
            std::perror(name);
            return 1;
        }
    }
    return 0;
}
