/*
 * Gives each test a directory of its own and the tools to fill it, inspect it and compare bytes.
 * SetUp makes the directory current, so the relative names passed to the file helpers land there,
 * and TearDown disarms write faults, steps back out and deletes it. HeldLock and ScopedVariable
 * tie a lock and an environment variable to a scope. SameBytes reports a mismatch through
 * visible(), so control bytes can be read in the failure message.
 */
#include "support/test_support.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/write_faults.hpp"

namespace mirdan::testing {

void TempDirTest::SetUp() {
    char cwd[4096];
    previous_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/mirdan-test-XXXXXX";
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    dir_ = made;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void TempDirTest::TearDown() {
    mirdan::fault::clear();
    // The directory is left before it is removed; if that fails, it stays on disk.
    if (chdir(previous_.c_str()) != 0) return;
    std::error_code ec;
    // A test may have taken rights away from its directory; without owner access its entries could
    // not be listed or deleted. Errors go to ec, so cleanup does not fail the test.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::vector<std::string> partial_files(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec given, a directory that cannot be opened yields an empty list instead of an
    // exception. The order of names is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(".partial")) names.push_back(name);
    }
    return names;
}

std::string bytes(std::string_view hex) {
    std::string out;
    int nibbles = 0;
    unsigned value = 0;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        value = value * 16 + static_cast<unsigned>(v);
        // Digits pair up across whatever is skipped between them, so "0 c" gives the byte 0x0c; a
        // last digit without a partner is dropped.
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = 0;
            value = 0;
        }
    }
    return out;
}

std::string hex_dump(std::string_view data) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Without the cast, a byte such as 0xa3 could be sign-extended and print as ffffffa3, cut
        // off by the four-byte buffer.
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(data[i]));
        if (i) out.push_back(' ');
        out += buf;
    }
    return out;
}

void write_file(const std::string& name, std::string_view content) {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string read_file(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// LOCK_NB makes a lock held elsewhere show as held() being false instead of blocking the test. An
// flock belongs to the open file description, so it also conflicts with a separate open in this
// same process.
HeldLock::HeldLock(const std::string& name)
    : fd_(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)),
      held_(fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) {}

HeldLock::~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
}

long ended_pid() {
    pid_t child = ::fork();
    // _exit keeps the child from running the parent's exit handlers or flushing its copied output
    // buffers. The wait below reaps it, since an unreaped child's pid would still count as
    // existing.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}

bool exists(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

std::string visible(std::string_view data) {
    std::string out;
    for (unsigned char c : data) {
        // A line feed is written as its escape plus a real line break, so a dump keeps the line
        // structure of the data.
        if (c == 0x1b) out += "\\e";
        else if (c == '\n') out += "\\n\n";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else out.push_back(static_cast<char>(c));
    }
    return out;
}

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    // Shows up to 40 bytes before the difference, 100 in all: a difference at 100 prints offsets
    // 60 to 159. When one string is a prefix of the other, the difference is at the shorter one's
    // end.
    std::size_t from = i > 40 ? i - 40 : 0;
    auto around = [&](std::string_view s) {
        std::string_view part = from < s.size() ? s.substr(from, 100) : std::string_view();
        return visible(part);
    };
    return ::testing::AssertionFailure()
           << "first difference at offset " << i << " (expected " << expected.size()
           << " bytes, got " << actual.size() << ")\n--- expected from offset " << from << ":\n"
           << around(expected) << "\n--- actual from offset " << from << ":\n" << around(actual)
           << "\n";
}

// Only the pointer to name is kept, so the name must outlive the object. The old value is copied
// because setenv may invalidate what getenv returned, and an empty old_ means the variable was
// unset, not blank.
ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
}

}  // namespace mirdan::testing
