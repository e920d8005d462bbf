// File's write call in the test programs: as the program's, with the fault hook in front.
#include "support/write_faults.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <utility>

#include "base/program_exit.hpp"
#include "files/file_calls.hpp"

using mirdan::files::write_all;

namespace mirdan {

namespace {

// The faults are armed on the main thread and met by the writes of any thread (a build made
// ahead on a worker writes its index there).
std::mutex& faults_lock() {
    static std::mutex lock;
    return lock;
}

struct WriteFault {
    std::string fragment;
    long budget = -1;   // bytes still allowed; -1 when no fault is armed
    int signal = 0;     // when set, the program ends at the write instead of failing it
};
WriteFault& write_fault() {
    static WriteFault fault;
    return fault;
}
struct OtherFaults {
    bool rename_by_linking = false;
    std::string rename_fragment;   // a rename by linking to such a name ends the program
    int rename_signal = 0;
    std::string sync_fragment;     // syncs of such names fail
};
OtherFaults& other_faults() {
    static OtherFaults faults;
    return faults;
}

}  // namespace

// As write_all; a fault armed for this name cuts the write short.
bool files::write_to(int fd, const std::string& name, const unsigned char* data, std::size_t n) {
    std::unique_lock lock(faults_lock());
    WriteFault& fault = write_fault();
    if (fault.budget >= 0 && name.find(fault.fragment) != std::string::npos) {
        std::size_t allowed = static_cast<std::size_t>(fault.budget);
        if (n > allowed) {
            if (allowed > 0 && !write_all(fd, data, allowed)) return false;
            if (fault.signal != 0) {
                int signal = fault.signal;
                fault = WriteFault();
                throw base::ProgramExit::from_signal(signal);
            }
            fault.budget = 0;
            errno = ENOSPC;
            return false;
        }
        fault.budget -= static_cast<long>(n);
    }
    lock.unlock();
    return write_all(fd, data, n);
}

bool files::sync_to(int fd, const std::string& name) {
    {
        std::lock_guard lock(faults_lock());
        const std::string& fragment = other_faults().sync_fragment;
        if (!fragment.empty() && name.find(fragment) != std::string::npos) return false;
    }
    return ::fsync(fd) == 0;
}

bool files::may_rename_without_replacing() {
    std::lock_guard lock(faults_lock());
    return !other_faults().rename_by_linking;
}

void files::after_link(const std::string& target) {
    std::lock_guard lock(faults_lock());
    OtherFaults& fault = other_faults();
    if (fault.rename_signal != 0 && target.find(fault.rename_fragment) != std::string::npos) {
        int signal = std::exchange(fault.rename_signal, 0);
        throw base::ProgramExit::from_signal(signal);
    }
}

namespace fault {
void fail_writes_after(std::string_view fragment, long bytes) {
    std::lock_guard lock(faults_lock());
    write_fault().fragment = std::string(fragment);
    write_fault().budget = bytes;
}
void end_program_after(std::string_view fragment, long bytes, int signal) {
    fail_writes_after(fragment, bytes);
    std::lock_guard lock(faults_lock());
    write_fault().signal = signal;
}
void rename_by_linking() {
    std::lock_guard lock(faults_lock());
    other_faults().rename_by_linking = true;
}
void end_program_in_rename(std::string_view fragment, int signal) {
    std::lock_guard lock(faults_lock());
    other_faults().rename_fragment = std::string(fragment);
    other_faults().rename_signal = signal;
}
void fail_syncs_of(std::string_view fragment) {
    std::lock_guard lock(faults_lock());
    other_faults().sync_fragment = std::string(fragment);
}
void clear() {
    std::lock_guard lock(faults_lock());
    write_fault() = WriteFault();
    other_faults() = OtherFaults();
}
}  // namespace fault

}  // namespace mirdan
