// File's write call in the test programs: as the program's, with the fault hook in front.
#include "support/write_faults.hpp"

#include <cerrno>
#include <string>

#include "base/program_exit.hpp"
#include "files/file_writes.hpp"

using mirdan::files::write_all;

namespace mirdan {

namespace {

struct WriteFault {
    std::string fragment;
    long budget = -1;   // bytes still allowed; -1 when no fault is armed
    int signal = 0;     // when set, the program ends at the write instead of failing it
};
WriteFault& write_fault() {
    static WriteFault fault;
    return fault;
}

}  // namespace

// As write_all; a fault armed for this name cuts the write short.
bool files::write_to(int fd, const std::string& name, const unsigned char* data, std::size_t n) {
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
    return write_all(fd, data, n);
}

namespace fault {
void fail_writes_after(std::string_view fragment, long bytes) {
    write_fault().fragment = std::string(fragment);
    write_fault().budget = bytes;
}
void end_program_after(std::string_view fragment, long bytes, int signal) {
    fail_writes_after(fragment, bytes);
    write_fault().signal = signal;
}
void clear() { write_fault() = WriteFault(); }
}  // namespace fault

}  // namespace mirdan
