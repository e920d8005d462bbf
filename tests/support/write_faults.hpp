// The write-fault hook of the test programs: they link tests/support/write_faults.cpp as File's
// write call (files/file_calls.hpp), which can make the writes to a chosen file fail as a full
// disk does, or end the program at one as a signal would. The program itself links none.
#pragma once

#include <string_view>

namespace mirdan::fault {

// Writes to files whose name contains fragment fail once `bytes` more bytes of them have been
// written.
void fail_writes_after(std::string_view fragment, long bytes);
// As if a signal were taken at the write that crosses the budget: the bytes allowed reach the
// file, then ProgramExit with 128 + signal is thrown from that write (the hook disarms first).
void end_program_after(std::string_view fragment, long bytes, int signal);
// Renames go by a link and an unlink, as on a file system that cannot refuse a target in the
// rename itself.
void rename_by_linking();
// As if a signal were taken between the link and the unlink of a rename by linking to a name
// that contains fragment: ProgramExit with 128 + signal is thrown there (the hook disarms first).
void end_program_in_rename(std::string_view fragment, int signal);
// Syncs of files whose name contains fragment fail, as on a disk that reports an error.
void fail_syncs_of(std::string_view fragment);
// Disarms every fault.
void clear();

// fail_writes_after() for the guard's life, so that no assertion on the way leaves it armed.
class FailingWrites {
public:
    FailingWrites(std::string_view fragment, long bytes) { fail_writes_after(fragment, bytes); }
    ~FailingWrites() { clear(); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// end_program_after() for the guard's life.
class ProgramEndAtWrite {
public:
    ProgramEndAtWrite(std::string_view fragment, long bytes, int signal) {
        end_program_after(fragment, bytes, signal);
    }
    ~ProgramEndAtWrite() { clear(); }
    ProgramEndAtWrite(const ProgramEndAtWrite&) = delete;
    ProgramEndAtWrite& operator=(const ProgramEndAtWrite&) = delete;
};

}  // namespace mirdan::fault
