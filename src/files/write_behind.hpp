// Where a file open for writing may have its full buffers written by another thread, in the
// order they filled, while the thread that fills them goes on (File::write_behind): the search
// writes its result text so, beside its own work. The files wing only hands the writes over;
// what runs them (a thread of its own, its signals blocked) is the caller's.
#pragma once

#include <functional>

namespace mirdan::files {

class WriteBehind {
public:
    virtual ~WriteBehind() = default;
    // Runs write on the other thread, after every write handed over before it. write throws
    // nothing: it carries what it meets back itself.
    virtual void hand_over(std::function<void()> write) = 0;
};

}  // namespace mirdan::files
