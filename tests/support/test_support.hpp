// Helpers for tests: a temporary working directory per test, files as bytes, and byte-exact
// comparisons that point at the first difference.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/write_faults.hpp"

namespace mirdan::testing {

// Makes a fresh temporary directory and changes into it; changes back and removes it after.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

// "00 0c 00 00 00 44 a3" -> those bytes; blanks and commas between bytes are ignored.
std::string bytes(std::string_view hex);
std::string hex_dump(std::string_view data);

void write_file(const std::string& name, std::string_view content);
std::string read_file(const std::string& name);   // empty when missing
bool exists(const std::string& name);
// The names in dir that end in ".partial": the temporaries of atomic writers, each of which
// has a name of its own beside the final one.
std::vector<std::string> partial_files(const std::string& dir = ".");

// An exclusive flock on a file, held for the object's life, as a running writer holds one on
// its temporary; the file is created when missing.
class HeldLock {
public:
    explicit HeldLock(const std::string& name);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// The pid of a child process that has ended (and been waited for).
long ended_pid();

// An assertion for byte-exact comparisons: reports the first differing offset and the
// bytes around it in both strings.
::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);

// Readable form of escape sequences and control bytes: "\e[2J", "\r", "\n".
std::string visible(std::string_view data);

// Sets an environment variable (or unsets it, for a null value) for the length of a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace mirdan::testing

#define EXPECT_BYTES(expected, actual) EXPECT_TRUE(::mirdan::testing::SameBytes((expected), (actual)))
